/*
 * Runs RunSetupDialog against a hidden dialog and compares the settings, the outcome and the
 * recorded boxes with what a user's choices should give. A test sets `Values`, then calls `Open`,
 * which queues a script and starts the run. The seam hands the dialog to that script, which reads
 * or changes the controls and returns the dialog's result, and the test then checks what reached
 * `Values`. The dialog, the settings and the recorder are rebuilt before a test function or data
 * row, but several openings within one test share them, so whatever the selectors showed last
 * carries over.
 */
#include "window/setup/RunSetupDialog.h"

#include "SetupTestSupport.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "window/setup/ClickableLabel.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/UpDownArrows.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <limits>
#include <stdexcept>
#include <unistd.h>

// Lets SetupOutcome be a column type for QTest::addColumn and QFETCH; the macro has to stand at
// global scope, before its first use there.
Q_DECLARE_METATYPE(SetupOutcome)

namespace {

const QString BadLimitText =
    QStringLiteral("Неправильное значение для ограничения скорости. Пропущено.");

} // namespace

// The opening of the setup dialog from the main window's menu: filling it from the settings,
// the modal run through the seam, and the taking over after OK.
class SetupRunTest final : public QObject {
    Q_OBJECT

private:
    // One opening with `script` as the user.
    SetupOutcome Open(ScriptedSetupPrompts::Script script) {
        // Queued before the run, because the seam takes the front script when the dialog is
        // executed and cancels if there is none. If the run throws earlier, the script stays in
        // the queue.
        Prompts.Answer(std::move(script));
        return RunSetupDialog(*Dialog, Values, Seam);
    }

    std::unique_ptr<TempDir> Temp;
    QString Base;
    // Kept between the openings of one test, so a later `Open` meets the controls as the earlier
    // one left them.
    std::unique_ptr<TSetupDialog> Dialog;
    Settings Values;
    ScriptedSetupPrompts Prompts;
    // Its functions hold a pointer to `Prompts`, so that object must stay in place and outlive
    // them.
    SetupPrompts Seam;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // another's settings or recorded messages.
    void init() {
        Temp = std::make_unique<TempDir>();
        // Making "." creates nothing new but returns the path with symbolic links resolved. The
        // comparisons with the picker's directory need that form where the temporary folder lies
        // behind a link.
        Base = MakeFolder(QString::fromStdString(Temp->Path().string()), ".");
        Dialog = std::make_unique<TSetupDialog>(nullptr, Volumes({"/"}));
        Values = Settings();
        Values.SaveToPath = Base.toUtf8();
        Prompts = ScriptedSetupPrompts();
        Seam = Prompts.Prompts();
    }
    // The dialog goes first, so it does not outlive the folder its selectors may be showing.
    void cleanup() {
        Dialog.reset();
        Temp.reset();
    }

    void AbsoluteSaveToPathSelectsItsFolder_data() {
        QTest::addColumn<QString>("saveTo"); // below the temporary folder; "/" for the root
        QTest::addColumn<QString>("chosen");
        QTest::newRow("trailing separator") << "Downloads/"
                                            << "Downloads";
        QTest::newRow("unclean") << "./Downloads//"
                                 << "Downloads";
        QTest::newRow("root") << "/"
                              << "/";
    }
    // The stored path reaches the picker, the current row of the list and, after OK, the settings
    // in one cleaned form: `Base/./Downloads//` comes back as `Base/Downloads`.
    void AbsoluteSaveToPathSelectsItsFolder() {
        QFETCH(QString, saveTo);
        QFETCH(QString, chosen);
        MakeFolder(Base, "Downloads");
        // The root replaces the base instead of being appended to it.
        const QString expected = chosen == "/" ? chosen : Base + "/" + chosen;
        Values.SaveToPath = (saveTo == "/" ? saveTo : Base + "/" + saveTo).toUtf8();
        QString shown;
        QString currentRow;

        const SetupOutcome outcome = Open([&](TSetupDialog& dialog) {
            shown = dialog.SaveToDirPicker->Directory();
            currentRow = dialog.SaveToDirBox->FolderAt(dialog.SaveToDirBox->currentRow());
            return QDialog::Accepted;
        });

        QCOMPARE(outcome, SetupOutcome::AppliedAndSave);
        QCOMPARE(shown, expected);
        QCOMPARE(currentRow, expected);
        QCOMPARE(Values.SaveToPath, expected);
    }

    void OtherSaveToPathKeepsWhatTheSelectorsShowed() {
        const QString start = MakeFolder(Base, "start");
        const QString sub = MakeFolder(start, "sub");
        {
            // A new dialog starts in the process's current directory. The guard makes that `start`
            // just while the dialog is built; the selectors keep it after the directory is
            // switched back.
            const CurrentDirectory atStartUp(start);
            Dialog = std::make_unique<TSetupDialog>(nullptr, Volumes({"/"}));
        }
        auto accept = [](TSetupDialog&) { return QDialog::Accepted; };

        Values.SaveToPath.clear(); // first run: the start-up directory
        Open(accept);
        QCOMPARE(Values.SaveToPath, start);

        Values.SaveToPath = "share/dir"; // not absolute: the selectors stay
        const SetupOutcome cancelled = Open([&sub](TSetupDialog& dialog) {
            dialog.SaveToDirPicker->EnterFolder(sub);
            return QDialog::Rejected;
        });
        QCOMPARE(cancelled, SetupOutcome::Cancelled);
        QCOMPARE(Values.SaveToPath, QStringLiteral("share/dir"));
        Open(accept);
        QCOMPARE(Values.SaveToPath, sub); // the cancelled choice stayed in the selectors

        Values.SaveToPath = (start + "/").toUtf8(); // an absolute path wins over the last choice
        Open(accept);
        QCOMPARE(Values.SaveToPath, start);
    }

    // A folder whose name is not UTF-8 cannot be shown as it is: OK keeps its bytes, and only a
    // folder chosen in the dialog replaces it.
    void ASaveToPathThatIsNotUtf8StaysUnlessAnotherIsChosen() {
        const QString other = MakeFolder(Base, "other");
        // A lone E9 byte at the end is not valid UTF-8, so a round trip through QString would
        // change it. The expected value is therefore compared as bytes.
        const QByteArray latin1 = Base.toUtf8() + "/lat\xe9";
        Values.SaveToPath = latin1;
        Open([](TSetupDialog&) { return QDialog::Accepted; });
        QCOMPARE(Values.SaveToPath, latin1);
        Open([&other](TSetupDialog& dialog) {
            dialog.SaveToDirPicker->EnterFolder(other);
            return QDialog::Accepted;
        });
        QCOMPARE(Values.SaveToPath, other.toUtf8());
    }

    void FolderThatCannotBeEnteredShowsNoDialog_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("a file") << "file";
        QTest::newRow("no access") << "locked";
    }
    // A stored folder that cannot be entered makes the run throw before anything is shown, filled
    // or taken over, and the error text names the folder.
    void FolderThatCannotBeEnteredShowsNoDialog() {
        QFETCH(QString, kind);
        // Permission bits do not stop the superuser, so the locked row would find nothing to fail
        // on.
        if (kind == "locked" && ::geteuid() == 0) {
            QSKIP("the superuser enters every folder");
        }
        // Made as a real folder first for each kind, since canonicalPath gives an empty string for
        // a path that does not exist.
        const QString bad = MakeFolder(Base, kind);
        if (kind == "deleted") {
            QVERIFY(QDir(bad).removeRecursively());
        } else if (kind == "file") {
            QVERIFY(QDir(bad).removeRecursively());
            // The temporary QFile creates an empty file under the folder's name and closes it at
            // the end of the statement.
            QVERIFY(QFile(bad).open(QIODevice::WriteOnly));
        } else {
            // Write permission alone gives neither the right to list the folder nor the right to
            // enter it.
            QVERIFY(QFile::setPermissions(bad, QFileDevice::WriteOwner));
        }
        Values.SaveToPath = bad.toUtf8();
        // Both values differ from what a new dialog shows, so a partly filled dialog would be
        // noticed below: 51200 would read "50" instead of "100.0", and the box would be checked.
        Values.SpeedLimit = 51200;
        Values.AutoCloseWindow = true;
        const Settings before = Values;

        try {
            Open([](TSetupDialog&) { return QDialog::Accepted; });
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(bad), error.what());
        }

        // The queued script was not run either, as `Shown` counts the calls that would have
        // started one.
        QCOMPARE(Prompts.Shown, 0);
        QVERIFY(Values == before);
        QCOMPARE(Dialog->SpeedLimitEdit->text(), QStringLiteral("100.0")); // not filled either
        QVERIFY(!Dialog->AutoCloseCheckBox->isChecked());
        // Gives the locked folder its rights back so the temporary tree can be removed. In the
        // deleted row there is nothing to change, and the result is not looked at.
        QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }

    void DeepFolderIsShortenedInTheLabelOnly() {
        const QString deep = MakeFolder(
            Base, "a_rather_long_folder_name/another_long_folder_name/yet_another_one/deepest");
        Values.SaveToPath = deep.toUtf8();
        QString label;
        int labelWidth = 0;

        Open([&](TSetupDialog& dialog) {
            label = dialog.SaveToDirLabel->text();
            // Measured with the label's own font, since the limit checked below is in pixels and
            // not in characters.
            labelWidth = dialog.SaveToDirLabel->fontMetrics().horizontalAdvance(label);
            return QDialog::Accepted;
        });

        QVERIFY2(label.contains("...") && label.endsWith("/deepest"), qPrintable(label));
        QVERIFY2(labelWidth <= 297, qPrintable(QString::number(labelWidth)));
        QCOMPARE(Values.SaveToPath, deep);
    }

    // The limit is stored in bytes and shown in units of 1024: 100000 / 1024 = 97.66 is shown as
    // "97.7", while 102400 gives "100" without a decimal. A negative number means switched off
    // with its size remembered, so -102400 still shows "100" beside an unchecked box.
    void SpeedLimitIsShownAsStored_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << "0";
        QTest::newRow("off, 100 KB/s kept") << -100 * 1024 << false << "100";
        QTest::newRow("on") << 100000 << true << "97.7";
    }
    void SpeedLimitIsShownAsStored() {
        QFETCH(int, stored);
        QFETCH(bool, on);
        QFETCH(QString, text);
        Values.SpeedLimit = stored;
        // Starts as the opposite of the expected value, so the test fails if the script never
        // runs.
        bool checked = !on;
        bool enabled = !on;
        QString shown;

        Open([&](TSetupDialog& dialog) {
            checked = dialog.SpeedLimitCheckBox->isChecked();
            enabled = dialog.SpeedLimitEdit->isEnabled();
            shown = dialog.SpeedLimitEdit->text();
            return QDialog::Rejected;
        });

        QCOMPARE(checked, on);
        QCOMPARE(enabled, on);
        QCOMPARE(shown, text);
    }

    // The box gives the sign and the field the size: "20" with the box off becomes -(20 * 1024) =
    // -20480. A size that is not zero is raised to at least 100, so "0.05", which is 51.2 bytes,
    // gives 100, or -100 while off. Text that cannot be used brings one message and keeps the
    // stored size under the box's sign: -102400 with "abc" and the box on gives 102400.
    void SpeedLimitIsTakenOver_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("checked");  // the dialog's box at OK
        QTest::addColumn<QString>("typed"); // null: the field as filled
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("message");
        // The smallest value has no positive counterpart in 32 bits: 2147483648 is one too many,
        // so turning it on must give 2147483647.
        constexpr int smallest = std::numeric_limits<std::int32_t>::min();
        constexpr int largest = std::numeric_limits<std::int32_t>::max();
        QTest::newRow("off, unchanged") << -102400 << false << QString() << -102400 << false;
        QTest::newRow("on, unchanged") << 51200 << true << QString() << 51200 << false;
        QTest::newRow("50") << 0 << true << "50" << 51200 << false;
        QTest::newRow("-50: the box decides") << 0 << true << "-50" << 51200 << false;
        QTest::newRow("0.05 raised to 100") << 0 << true << "0.05" << 100 << false;
        QTest::newRow("0 is none") << 51200 << true << "0" << 0 << false;
        QTest::newRow("1E3") << 0 << true << "1E3" << 1024000 << false;
        QTest::newRow("disabled field is read") << 51200 << false << "20" << -20480 << false;
        QTest::newRow("0.05 while off") << 0 << false << "0.05" << -100 << false;
        QTest::newRow("abc, box on") << -102400 << true << "abc" << 102400 << true;
        QTest::newRow("abc, box off") << 51200 << false << "abc" << -51200 << true;
        QTest::newRow("emptied") << 51200 << true << "" << 51200 << true;
        // 3000000 * 1024 = 3072000000 exceeds 2147483647, so the entry counts as unusable and the
        // stored 51200 stays.
        QTest::newRow("beyond 32 bits") << 51200 << true << "3000000" << 51200 << true;
        QTest::newRow("abc, smallest stored") << smallest << true << "abc" << largest << true;
    }
    void SpeedLimitIsTakenOver() {
        QFETCH(int, stored);
        QFETCH(bool, checked);
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(bool, message);
        Values.SpeedLimit = stored;

        Open([&](TSetupDialog& dialog) {
            dialog.SpeedLimitCheckBox->setChecked(checked);
            // Null leaves the field as filled, whereas the "emptied" row holds an empty string
            // that is not null and clears it.
            if (!typed.isNull()) {
                dialog.SpeedLimitEdit->setText(typed);
            }
            return QDialog::Accepted;
        });

        QCOMPARE(Values.SpeedLimit, limit);
        QCOMPARE(Prompts.Messages.size(), message ? 1U : 0U);
        if (message) {
            QCOMPARE(Prompts.Messages.front().Text, BadLimitText);
            QCOMPARE(Prompts.Messages.front().Caption, QStringLiteral("Ошибка"));
        }
    }

    // The field is filled with the stored value brought into 1 to 32767, but what is typed is read
    // by its leading integer and not brought into that range: " -5" is taken as -5 and "abc" as 0.
    // As OK reads the field back, a stored 0 shown as "1" is saved as 1 even if the user touches
    // nothing.
    void ResumeTimeIsTakenOver_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("typed"); // null: the field as filled
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("taken");
        QTest::newRow("1500") << 1500 << QString() << "1500" << 1500;
        QTest::newRow("32767") << 32767 << QString() << "32767" << 32767;
        QTest::newRow("emptied") << 15 << ""
                                 << "15" << 0;
        QTest::newRow("digits then letters") << 15 << "12abc"
                                             << "15" << 12;
        QTest::newRow("signed") << 15 << " -5"
                                << "15" << -5;
        QTest::newRow("no number") << 15 << "abc"
                                   << "15" << 0;
        QTest::newRow("0 shown as 1") << 0 << QString() << "1" << 1;
        QTest::newRow("negative shown as 1") << -3 << QString() << "1" << 1;
        QTest::newRow("too large shown as 32767") << 40000 << QString() << "32767" << 32767;
    }
    void ResumeTimeIsTakenOver() {
        QFETCH(int, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, taken);
        Values.ResumeTime = stored;
        QString filled;

        Open([&](TSetupDialog& dialog) {
            // Read before the typing, which would overwrite what the run filled in.
            filled = dialog.ResumeTimeEdit->text();
            if (!typed.isNull()) {
                dialog.ResumeTimeEdit->setText(typed);
            }
            return QDialog::Accepted;
        });

        QCOMPARE(filled, shown);
        QCOMPARE(Values.ResumeTime, taken);
        // Unlike a bad speed limit, text without a number is accepted silently.
        QVERIFY(Prompts.Messages.empty());
    }

    void SwitchesAreTakenOver_data() {
        QTest::addColumn<bool>("stored");  // AutoSave, AutoCloseWindow, AutoResume, VerifyCopy,
                                           // SkipFailed
        QTest::addColumn<bool>("flipped"); // each box turned through its caption label
        QTest::addColumn<SetupOutcome>("outcome");
        QTest::newRow("all off, unchanged") << false << false << SetupOutcome::Applied;
        QTest::newRow("all off, turned on") << false << true << SetupOutcome::AppliedAndSave;
        QTest::newRow("all on, unchanged") << true << false << SetupOutcome::AppliedAndSave;
        QTest::newRow("all on, turned off") << true << true << SetupOutcome::Applied;
    }
    void SwitchesAreTakenOver() {
        QFETCH(bool, stored);
        QFETCH(bool, flipped);
        QFETCH(SetupOutcome, outcome);
        Values.AutoSave = Values.AutoCloseWindow = Values.AutoResume = Values.VerifyCopy =
            Values.SkipFailed = stored;
        QList<bool> shown;

        const SetupOutcome result = Open([&](TSetupDialog& dialog) {
            // Five boxes and the two controls of the resume time, which must be enabled exactly
            // when AutoResume is on. That is why the list compared below has seven entries.
            shown = {dialog.AutoSaveCheckBox->isChecked(),
                     dialog.AutoCloseCheckBox->isChecked(),
                     dialog.AutoResumeCheckBox->isChecked(),
                     dialog.ResumeTimeEdit->isEnabled(),
                     dialog.UpDown1->isEnabled(),
                     dialog.VerifyCopyCheckBox->isChecked(),
                     dialog.SkipFailedCheckBox->isChecked()};
            if (flipped) {
                // The handlers are called directly, with the label as the sender, because the
                // dialog is hidden here. Real clicks are tested on the visible dialog.
                dialog.AutoSaveLabelClick(dialog.AutoSaveLabel);
                dialog.AutoCloseLabelClick(dialog.Label4);
                dialog.AutoResumeLabelClick(dialog.AutoResumeLabel);
                dialog.VerifyCopyLabelClick(dialog.VerifyCopyLabel);
                dialog.SkipFailedLabelClick(dialog.SkipFailedLabel);
            }
            return QDialog::Accepted;
        });

        QCOMPARE(shown, QList<bool>(7, stored));
        // Turning inverts the stored value: false turned gives true, true turned gives false.
        const bool taken = stored != flipped;
        QCOMPARE(Values.AutoSave, taken);
        QCOMPARE(Values.AutoCloseWindow, taken);
        QCOMPARE(Values.AutoResume, taken);
        QCOMPARE(Values.VerifyCopy, taken);
        QCOMPARE(Values.SkipFailed, taken);
        QCOMPARE(result, outcome);
    }

    void CancelChangesNothingAndTheNextOpeningShowsTheSettings() {
        const QString sub = MakeFolder(Base, "sub");
        Values.SpeedLimit = 51200;
        Values.ResumeTime = 30;
        Values.AutoSave = false;
        Values.AutoCloseWindow = true;
        Values.AutoResume = false;
        const Settings before = Values;

        const SetupOutcome outcome = Open([&sub](TSetupDialog& dialog) {
            dialog.SaveToDirPicker->EnterFolder(sub);
            for (QCheckBox* box : {dialog.AutoSaveCheckBox, dialog.AutoCloseCheckBox,
                                   dialog.AutoResumeCheckBox, dialog.SpeedLimitCheckBox}) {
                // Toggling also runs the box's handler, so the enabled state of the fields changes
                // too and has to be put right by the next opening.
                box->toggle();
            }
            dialog.SpeedLimitEdit->setText(QStringLiteral("7"));
            dialog.ResumeTimeEdit->setText(QStringLiteral("99"));
            return QDialog::Rejected;
        });
        QCOMPARE(outcome, SetupOutcome::Cancelled);
        QVERIFY(Values == before);
        QVERIFY(Prompts.Messages.empty());

        QList<QVariant> shown;
        // The same dialog still holds `sub`, "7", "99" and the toggled boxes, so correct values
        // here prove that opening refills the controls from the settings.
        Open([&shown](TSetupDialog& dialog) {
            shown = {dialog.SaveToDirPicker->Directory(),   dialog.AutoSaveCheckBox->isChecked(),
                     dialog.AutoCloseCheckBox->isChecked(), dialog.AutoResumeCheckBox->isChecked(),
                     dialog.ResumeTimeEdit->isEnabled(),    dialog.SpeedLimitCheckBox->isChecked(),
                     dialog.SpeedLimitEdit->text(),         dialog.ResumeTimeEdit->text()};
            return QDialog::Rejected;
        });
        // In the order of the list above. 51200 / 1024 gives "50"; the resume time shows "30" but
        // is disabled, because AutoResume is off.
        QCOMPARE(shown, QList<QVariant>({Base, false, true, false, false, true, "50", "30"}));
    }

    void FolderErrorInsideTheDialogGoesToTheErrorBox() {
        const QString gone = MakeFolder(Base, "gone");

        Open([&gone](TSetupDialog& dialog) {
            // Deleted while the dialog is open, so the failure comes from the picker and not from
            // the check at the start of the run. It must reach the seam's error box instead of
            // leaving the script as an exception.
            QDir(gone).removeRecursively();
            dialog.SaveToDirPicker->EnterFolder(gone);
            return QDialog::Accepted;
        });

        QCOMPARE(Prompts.Errors.size(), 1);
        QVERIFY(Prompts.Errors.front().contains(gone));
        // The failed step left the picker where it was, so OK stores the folder from before.
        QCOMPARE(Values.SaveToPath, Base);
        Dialog->SaveToDirPicker->EnterFolder(gone); // closed: the seam no longer hears it
        QCOMPARE(Prompts.Errors.size(), 1);
    }
};

NETCARRY_QT_SUITE(SetupRunTest);

#include "RunSetupDialogTest.moc"
