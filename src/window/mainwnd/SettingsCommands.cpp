// The window's settings commands: "&Сохранить" and "&Изменить" of the menu "&Настройка".
#include "platform/qtcore/Prompts.h"
#include "platform/registry/Registry.h"
#include "settings/SettingsStore.h"
#include "window/mainwnd/Mainwnd.h"
#include "window/setup/RunSetupDialog.h"
#include "window/setup/Setupwnd.h"

#include <stdexcept>

bool TMainWndForm::WriteSettings(SettingsReach reached) {
    if (Registry == nullptr) {
        throw std::runtime_error("Хранилище настроек не открыто");
    }
    // Through the queue's connection while it has one, after the saves asked before: a commit of
    // another connection would look to the queue's like another copy's.
    QStringList problems;
    bool saved = false;
    const auto save = [&](TRegistry& store) {
        saved = SaveSettings(
            Settings, store, [&](const QString& message) { problems << message; }, reached);
    };
    if (QueueWriter* store = QueueStore()) {
        store->WithStore(save);
    } else {
        save(*Registry);
    }
    for (const QString& problem : problems) {
        Prompter.ShowError(problem); // once the store is let go: the box runs the event loop
    }
    if (!saved) {
        return false;
    }
    // Asked for by the user, the whole settings are written; the store then holds them all.
    if (reached == AllSettings) {
        SettingsLoaded = AllSettings;
    }
    return true;
}

void TMainWndForm::SaveConfig(QObject*) {
    WriteSettings();
}

void TMainWndForm::RunSetup(QObject*) {
    if (Modals.Setup == nullptr) {
        return;
    }
    const SetupPrompts prompts{
        [this](QDialog& dialog) { return Prompter.ExecDialog(dialog); },
        [this](const QString& text, const QString& caption) {
            Prompter.OpenMessage(text, caption, MessageIcon::None, {});
        },
        [this](const QString& message) { Prompter.ShowError(message); },
    };
    const SetupOutcome outcome = RunSetupDialog(*Modals.Setup, Settings, prompts);
    if (outcome == SetupOutcome::Cancelled || ShutDown) {
        return;
    }
    ShowSpeedLimit();
    if (outcome == SetupOutcome::AppliedAndSave) {
        WriteSettings();
    }
}
