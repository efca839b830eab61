// "&Сохранить" and "&Изменить" of the menu "&Настройка".
#include "StartupFixture.h"
#include "support/QtSuites.h"
#include "window/setup/Setupwnd.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// The program's setup dialog, for the window the fixture makes.
struct SetupDialogInstance {
    // Dialog is a member, so it is fully built when the body takes its address. The tests make
    // this object after the fixture and before f.Create(), because Create hands Modals to the
    // window.
    explicit SetupDialogInstance(StartupFixture& f) { f.Modals.Setup = &Dialog; }
    TSetupDialog Dialog;
};

// Types a speed limit into the dialog, checks its box and presses OK.
ScriptedPrompts::DialogScript TypeLimit(const QString& text, bool autoSave) {
    // Text and autoSave are captured by copy, since the script runs only when the dialog opens,
    // after TypeLimit has returned. The cast is unchecked, so this script may answer nothing but
    // the setup dialog.
    return [text, autoSave](QDialog& dialog) {
        auto& setup = static_cast<TSetupDialog&>(dialog);
        setup.SpeedLimitCheckBox->setChecked(true);
        setup.SpeedLimitEdit->setText(text);
        setup.AutoSaveCheckBox->setChecked(autoSave);
        return int(QDialog::Accepted);
    };
}

} // namespace

// Triggers the two menu actions on a window made by the fixture and compares three places
// afterwards: the settings in memory, the controls on the window and the values in the store.
class SettingsCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void SaveWritesTheSettingsWhateverAutoSaveSays() {
        StartupFixture f;
        f.StoreSetting("AutoSave", 0);
        TMainWndForm& window = f.Create();
        window.Settings.SaveToPath = "/srv/copies/";
        // The path was changed in memory only, and the window is still open at the check, so the
        // stored value can come from this command and not from a save at the end.
        window.MConfigSave->trigger();
        QCOMPARE(f.StoredText("SaveToPath"), std::string("/srv/copies/"));
        QVERIFY(f.Prompts.Errors.isEmpty());
    }

    // The new limit is shown on the window either way; it is stored only when AutoSave is on
    // after the dialog (turning AutoSave off is not stored either).
    void SetupAppliedShowsTheLimitAndSavesWithAutoSave_data() {
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<int>("storedLimit");
        QTest::addColumn<int>("storedAutoSave");
        // The typed 50 becomes 50 * 1024 = 51200. In the other row the store keeps 0 for the limit
        // and 1 for AutoSave.
        QTest::newRow("AutoSave on") << true << 50 * 1024 << 1;
        QTest::newRow("AutoSave turned off") << false << 0 << 1;
    }
    void SetupAppliedShowsTheLimitAndSavesWithAutoSave() {
        QFETCH(bool, autoSave);
        QFETCH(int, storedLimit);
        QFETCH(int, storedAutoSave);
        StartupFixture f;
        SetupDialogInstance setup(f);
        TMainWndForm& window = f.Create();
        // The answer is scripted before the trigger, because the dialog opens and closes inside
        // trigger().
        f.Prompts.AnswerDialog(TypeLimit(QStringLiteral("50"), autoSave));
        window.MConfigChange->trigger();
        QCOMPARE(window.Settings.SpeedLimit, 50 * 1024);
        QVERIFY(window.SpeedLimitCheckBox->isChecked());
        QCOMPARE(window.SpeedLimitEdit->text(), QStringLiteral("50"));
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", false);
        QCOMPARE(f.Store().ReadInteger("SpeedLimit"), storedLimit);
        QCOMPARE(f.Store().ReadInteger("AutoSave"), storedAutoSave);
    }

    void CancelledSetupChangesNothing() {
        StartupFixture f;
        SetupDialogInstance setup(f);
        TMainWndForm& window = f.Create();
        const ::Settings before = window.Settings;
        f.Prompts.AnswerDialog(QDialog::Rejected);
        window.MConfigChange->trigger();
        // Shows that the dialog did open, so the unchanged settings below are due to the
        // rejection.
        QCOMPARE(f.Prompts.Dialogs, QStringList{setup.Dialog.objectName()});
        QVERIFY(window.Settings == before);
        QCOMPARE(window.SpeedLimitCheckBox->isChecked(), false);
    }

    void AFolderThatCannotBeEnteredGivesTheErrorBoxAndNoDialog() {
        StartupFixture f;
        SetupDialogInstance setup(f);
        TMainWndForm& window = f.Create();
        window.Settings.SaveToPath = (f.Folder() + "gone").toUtf8();
        // Copied after SaveToPath is set, so the comparison covers the command alone.
        const ::Settings before = window.Settings;
        window.MConfigChange->trigger();
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Dialogs.isEmpty());
        QVERIFY(window.Settings == before);
    }
};

NETCARRY_QT_SUITE(SettingsCommandsTest);
#include "SettingsCommandsTest.moc"
