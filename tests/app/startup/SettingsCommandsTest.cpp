// "&Сохранить" and "&Изменить" of the menu "&Настройка".
#include "StartupFixture.h"
#include "settings/Setupwnd.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// The program's setup dialog for as long as a test runs.
struct SetupDialogInstance {
    SetupDialogInstance() { SetupDialog = &Dialog; }
    ~SetupDialogInstance() { SetupDialog = nullptr; }
    TSetupDialog Dialog;
};

// Types a speed limit into the dialog, checks its box and presses OK.
ScriptedPrompts::DialogScript TypeLimit(const QString& text, bool autoSave) {
    return [text, autoSave](QDialog& dialog) {
        auto& setup = static_cast<TSetupDialog&>(dialog);
        setup.SpeedLimitCheckBox->setChecked(true);
        setup.SpeedLimitEdit->setText(text);
        setup.AutoSaveCheckBox->setChecked(autoSave);
        return int(QDialog::Accepted);
    };
}

} // namespace

class SettingsCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void SaveWritesTheSettingsWhateverAutoSaveSays() {
        StartupFixture f;
        f.StoreSetting("AutoSave", 0);
        TMainWndForm& window = f.Create();
        window.Settings.SaveToPath = QStringLiteral("/srv/copies/");
        window.MConfigSave->trigger();
        QCOMPARE(f.StoredText("SaveToPath"), std::string("/srv/copies/"));
        QVERIFY(f.Prompts.Errors.isEmpty());
    }

    void SetupAppliedShowsTheLimitAndSavesWithAutoSave() {
        StartupFixture f;
        SetupDialogInstance setup;
        TMainWndForm& window = f.Create();
        f.Prompts.AnswerDialog(TypeLimit(QStringLiteral("50"), true));
        window.MConfigChange->trigger();
        QCOMPARE(window.Settings.SpeedLimit, 50 * 1024);
        QVERIFY(window.SpeedLimitCheckBox->isChecked());
        QCOMPARE(window.SpeedLimitEdit->text(), QStringLiteral("50"));
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", false);
        QCOMPARE(f.Store().ReadInteger("SpeedLimit"), 50 * 1024);
    }

    void SetupWithAutoSaveTurnedOffSavesNothing() {
        StartupFixture f;
        SetupDialogInstance setup;
        TMainWndForm& window = f.Create();
        f.Prompts.AnswerDialog(TypeLimit(QStringLiteral("50"), false));
        window.MConfigChange->trigger();
        QCOMPARE(window.Settings.SpeedLimit, 50 * 1024);
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", false);
        QCOMPARE(f.Store().ReadInteger("SpeedLimit"), 0);
        QCOMPARE(f.Store().ReadInteger("AutoSave"), 1);
    }

    void CancelledSetupChangesNothing() {
        StartupFixture f;
        SetupDialogInstance setup;
        TMainWndForm& window = f.Create();
        const ::Settings before = window.Settings;
        f.Prompts.AnswerDialog(QDialog::Rejected);
        window.MConfigChange->trigger();
        QCOMPARE(f.Prompts.Dialogs, QStringList{setup.Dialog.objectName()});
        QVERIFY(window.Settings == before);
        QCOMPARE(window.SpeedLimitCheckBox->isChecked(), false);
    }

    void AFolderThatCannotBeEnteredGivesTheErrorBoxAndNoDialog() {
        StartupFixture f;
        SetupDialogInstance setup;
        TMainWndForm& window = f.Create();
        window.Settings.SaveToPath = f.Folder() + "gone";
        const ::Settings before = window.Settings;
        window.MConfigChange->trigger();
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Dialogs.isEmpty());
        QVERIFY(window.Settings == before);
    }
};

NETCARRY_QT_SUITE(SettingsCommandsTest);
#include "SettingsCommandsTest.moc"
