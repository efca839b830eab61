// The window's start-up: the settings, the speed limit and the mode the command line asks for.
#include "platform/qtcore/Prompts.h"
#include "platform/registry/Registry.h"
#include "queue/PathSplit.h"
#include "settings/SettingsStore.h"
#include "window/CommandLine.h"
#include "window/Mainwnd.h"

#include <QAction>
#include <QFileDialog>
#include <algorithm>

void TMainWndForm::BindLifetimeEvents() {
    Bind(MFileExit, &QAction::triggered, &TMainWndForm::MFileExitClick);
    Bind(MConfigChange, &QAction::triggered, &TMainWndForm::RunSetup);
    Bind(MConfigSave, &QAction::triggered, &TMainWndForm::SaveConfig);
}

void TMainWndForm::OnCreate(QObject*) {
    Created = true;
    Registry = std::make_unique<TRegistry>(TRegistry::DefaultPath());
    TitleProgress = false;
    if (!StoreUsable()) {
        Registry.reset(); // the defaults stand, and nothing is saved
    } else if (TakeQueueOwnership(); !LoadSettings(
                   Settings, *Registry,
                   [this](const QString& message) { Prompter.ShowError(message); },
                   &SettingsLoaded)) {
        return; // the settings are read also where another window owns the queue
    }
    ShowSpeedLimit();

    if (std::any_of(CommandLine.begin(), CommandLine.end(), [](const QByteArray& argument) {
            return IsContinueSwitch(QString::fromUtf8(argument));
        })) {
        if (!Registry || !OwnsQueue()) {
            RunExitStatus = 1; // no saved queue to go on with
            RequestEnd();
            return;
        }
        LoadQueue(); // file arguments are ignored then
    } else if (CommandLine.isEmpty()) {
        LoadQueue();
        SetStatus(QStringLiteral("бездействие"));
        return;
    } else {
        LoadQueue(); // the files go behind the saved queue, which is kept
        if (!QueueFiles(CommandLine)) {
            RequestEnd();
            return;
        }
    }
    if (Queue.Count() > 0) {
        NextFileButtonClick(this);
    } else {
        RequestEnd(); // nothing to copy
    }
}

bool TMainWndForm::StoreUsable() {
    if (Registry->Status() == StoreStatus::Open) {
        return true;
    }
    Prompter.ShowError(QStringLiteral("Настройки и очередь не сохраняются: ") +
                       QString::fromStdString(Registry->OpenFailure()));
    return false;
}

bool TMainWndForm::QueueFiles(const QByteArrayList& arguments) {
    QByteArray targetDirectory;
    for (const QByteArray& argument : arguments) {
        if (argument.startsWith('-')) {
            continue;
        }
        if (!targetDirectory.isEmpty()) {
            AddToQueue(argument, targetDirectory, true);
            continue;
        }
        const std::optional<QByteArray> target = ChooseTarget(SplitPath(argument).Name);
        if (!target || ShutDown) {
            return false;
        }
        AddToQueue(argument, *target, false);
        targetDirectory = SplitPath(*target).Directory;
    }
    return true;
}
