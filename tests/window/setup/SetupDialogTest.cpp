/*
 * Checks the dialog by itself, without RunSetupDialog or settings: its initial state, then its
 * reactions to clicks and keys. Each test builds its own TSetupDialog with a fixed list of
 * volumes, so no state passes between them. Tests that send input to a shown dialog wait until its
 * window is exposed, then act on the child widgets and read the result from the controls. The last
 * test runs the real modal loop and must arrange its key press beforehand.
 */
#include "SetupTestSupport.h"
#include "support/QtSuites.h"
#include "support/TempDir.h"
#include "window/setup/ClickableLabel.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/UpDownArrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The dialog's controls and handlers as the user meets them.
class SetupDialogTest final : public QObject {
    Q_OBJECT

private slots:
    // Looks the controls up by object name, which the table of the label test relies on as well,
    // and then checks the values a dialog has before any settings are filled in.
    void ComesUpAsDesigned() {
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        for (const char* name : {"Label1",
                                 "SaveToDirLabel",
                                 "SaveToDirBox",
                                 "SaveToDriveBox",
                                 "AutoResumeCheckBox",
                                 "AutoResumeLabel",
                                 "Label2",
                                 "ResumeTimeEdit",
                                 "UpDown1",
                                 "Label3",
                                 "AutoCloseCheckBox",
                                 "Label4",
                                 "AutoSaveCheckBox",
                                 "AutoSaveLabel",
                                 "SpeedLimitCheckBox",
                                 "Label5",
                                 "SpeedLimitEdit",
                                 "Label6",
                                 "VerifyCopyCheckBox",
                                 "VerifyCopyLabel",
                                 "SkipFailedCheckBox",
                                 "SkipFailedLabel",
                                 "OkButton",
                                 "Button1"}) {
            QVERIFY2(dialog.findChild<QWidget*>(name) != nullptr, name);
        }
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка"));
        QCOMPARE(dialog.size(), QSize(327, 446));
        QVERIFY(dialog.OkButton->isDefault());
        QVERIFY(dialog.AutoResumeCheckBox->isChecked());
        QCOMPARE(dialog.ResumeTimeEdit->text(), QStringLiteral("15"));
        // The arrows keep a position of their own, which has to agree with the text of the field
        // from the start.
        QCOMPARE(dialog.UpDown1->Position(), 15);
        QVERIFY(dialog.ResumeTimeEdit->isEnabled() && dialog.UpDown1->isEnabled());
        QVERIFY(!dialog.AutoCloseCheckBox->isChecked());
        QVERIFY(dialog.AutoSaveCheckBox->isChecked());
        QVERIFY(dialog.SpeedLimitCheckBox->isChecked());
        QVERIFY(dialog.SpeedLimitEdit->isEnabled());
        QCOMPARE(dialog.SpeedLimitEdit->text(), QStringLiteral("100.0"));
        QVERIFY(!dialog.VerifyCopyCheckBox->isChecked());
        QVERIFY(!dialog.SkipFailedCheckBox->isChecked());
        QCOMPARE(dialog.SaveToDirPicker->Directory(), QDir::currentPath());
    }

    void CaptionLabelsTurnTheirBoxes_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("fields"); // enabled exactly while the box is checked
        QTest::newRow("resume") << "AutoResumeLabel"
                                << "AutoResumeCheckBox" << QStringList{"ResumeTimeEdit", "UpDown1"};
        QTest::newRow("close") << "Label4"
                               << "AutoCloseCheckBox" << QStringList{};
        QTest::newRow("save") << "AutoSaveLabel"
                              << "AutoSaveCheckBox" << QStringList{};
        QTest::newRow("speed limit") << "Label5"
                                     << "SpeedLimitCheckBox" << QStringList{"SpeedLimitEdit"};
        // Both captions beside the speed field turn the same box, so it appears in two rows.
        QTest::newRow("speed unit") << "Label6"
                                    << "SpeedLimitCheckBox" << QStringList{"SpeedLimitEdit"};
        QTest::newRow("verify") << "VerifyCopyLabel"
                                << "VerifyCopyCheckBox" << QStringList{};
        QTest::newRow("skip failed") << "SkipFailedLabel"
                                     << "SkipFailedCheckBox" << QStringList{};
    }
    void CaptionLabelsTurnTheirBoxes() {
        QFETCH(QString, label);
        QFETCH(QString, box);
        QFETCH(QStringList, fields);
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        dialog.show();
        // The clicks below need a window that is really on the screen; without the wait they could
        // be sent too early.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The lookup is by type as well as by name, so a caption that is a plain QLabel would give
        // null here.
        auto* caption = dialog.findChild<ClickableLabel*>(label);
        auto* checkBox = dialog.findChild<QCheckBox*>(box);
        const bool initially = checkBox->isChecked();
        // Returns a bool for QVERIFY to test outside, because a failing QVERIFY inside the lambda
        // would leave just the lambda and not the test. An empty list of fields passes.
        auto fieldsFollow = [&] {
            for (const QString& field : fields) {
                if (dialog.findChild<QWidget*>(field)->isEnabled() != checkBox->isChecked()) {
                    return false;
                }
            }
            return true;
        };

        QTest::mouseClick(caption, Qt::LeftButton);
        QCOMPARE(checkBox->isChecked(), !initially);
        QVERIFY(fieldsFollow());
        // The second click must bring the box back, which shows that a click toggles the box and
        // does not merely set it.
        QTest::mouseClick(caption, Qt::LeftButton);
        QCOMPARE(checkBox->isChecked(), initially);
        QVERIFY(fieldsFollow());
        // The program setting the box runs the same handler.
        checkBox->setChecked(!initially);
        QVERIFY(fieldsFollow());
    }

    void OtherLabelsTurnNothing() {
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The states are saved in the order of this list, so the same index finds a box and its
        // former state after the clicks.
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        QList<bool> before;
        for (const QCheckBox* box : boxes) {
            before.append(box->isChecked());
        }
        for (QLabel* label : {dialog.Label1, dialog.Label2, dialog.Label3}) {
            QTest::mouseClick(label, Qt::LeftButton);
        }
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i]->isChecked(), before[i]);
        }
    }

    void ArrowsStepWithinTheRange() {
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        UpDownArrows& arrows = *dialog.UpDown1;
        QLineEdit& edit = *dialog.ResumeTimeEdit;
        const QList<QToolButton*> buttons = arrows.findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 2);
        // Told apart by the arrow they show, so the test does not depend on the order in which the
        // buttons were created.
        QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
        QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];

        // Setting the position also writes the field, so the text read after the click shows
        // whether the step was refused at the end of the range.
        arrows.SetPosition(32767);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(edit.text(), QStringLiteral("32767")); // no wrap-around at the top
        arrows.SetPosition(1);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(edit.text(), QStringLiteral("1")); // nor at the bottom

        // A step starts from what was typed, and the Up and Down keys of the field step too.
        edit.setText(QStringLiteral("20"));
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(edit.text(), QStringLiteral("21"));
        // Two steps down from 21 give 19, which is then the last position the arrows know.
        QTest::keyClick(&edit, Qt::Key_Down);
        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(edit.text(), QStringLiteral("19"));
        edit.setText(QStringLiteral("abc"));
        // "abc" gives no starting number, so the step goes from 19 to 20 and replaces the text.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(edit.text(), QStringLiteral("20")); // not a number: from the last position
        QCOMPARE(arrows.Position(), 20);
    }

    void ResumeTimeTakesFourTypedCharacters() {
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit& edit = *dialog.ResumeTimeEdit;
        edit.setFocus();
        // The typed characters replace the initial "15"; without the selection it would use up two
        // of the four places.
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("123456"));
        QCOMPARE(edit.text(), QStringLiteral("1234"));

        dialog.UpDown1->SetPosition(32767); // the program may show more
        QCOMPARE(edit.text(), QStringLiteral("32767"));
        // With the cursor at the end and five characters in the field, a further digit is refused.
        // Backspace leaves "3276", which is again the full four, so the 9 is refused too.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_1);
        QCOMPARE(edit.text(), QStringLiteral("32767"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_9);
        QCOMPARE(edit.text(), QStringLiteral("3276"));
    }

    void EnterInTheDirectoryListEntersTheFolder() {
        const TempDir temp;
        const QString volume = MakeFolder(QString::fromStdString(temp.Path().string()), "vol");
        const QString sub = MakeFolder(volume, "sub");
        TSetupDialog dialog(nullptr, Volumes({volume}));
        // The volume holds a single folder, `sub`, and the picker must show the volume before a
        // row is chosen.
        dialog.SaveToDirPicker->SetDirectory(volume);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.SaveToDirBox->setFocus();
        // Row 1 has to be `sub` for the check below to hold.
        dialog.SaveToDirBox->setCurrentRow(1);

        // The list must use up the key itself. OK is the default button, and a Return that went on
        // to the dialog would press it.
        QTest::keyClick(dialog.SaveToDirBox, Qt::Key_Return);

        QCOMPARE(dialog.SaveToDirPicker->Directory(), sub);
        QVERIFY(dialog.isVisible()); // the default button was not pressed
        // A dialog that has not been closed still has the result 0, which is Rejected; Accepted
        // would mean that OK had been pressed.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void KeysCloseTheRealModalDialog_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void KeysCloseTheRealModalDialog() {
        QFETCH(int, key);
        QFETCH(int, result);
        TSetupDialog dialog(nullptr, Volumes({"/"}));
        // Must be set before `exec`, which does not return until the dialog closes. The timer
        // fires once the modal loop runs, and with the dialog as its context it cannot fire after
        // the dialog is gone.
        QTimer::singleShot(0, &dialog, [&dialog, key] { QTest::keyClick(&dialog, Qt::Key(key)); });
        QCOMPARE(dialog.exec(), result);
        QVERIFY(!dialog.isVisible());
    }
};

NETCARRY_QT_SUITE(SetupDialogTest);

#include "SetupDialogTest.moc"
