// The window's start-up: the settings, the speed limit and the mode the command line asks for.
#include "platform/qtcore/Prompts.h"
#include "platform/registry/Registry.h"
#include "platform/smb/SmbAddress.h"
#include "platform/volumes/VolumeAsks.h"
#include "queue/PathSplit.h"
#include "queue/SourceAddress.h"
#include "settings/SettingsStore.h"
#include "window/mainwnd/Mainwnd.h"

#include <QAction>

void TMainWndForm::BindLifetimeEvents() {
    Bind(MFileExit, &QAction::triggered, &TMainWndForm::MFileExitClick);
    Bind(MConfigChange, &QAction::triggered, &TMainWndForm::RunSetup);
    Bind(MConfigSave, &QAction::triggered, &TMainWndForm::SaveConfig);
}

void TMainWndForm::OnCreate(QObject*) {
    Created = true;
    try {
        if (StartUp(ContinueMode)) {
            return;
        }
    } catch (...) {
        EndUnattendedStart(ContinueMode);
        throw;
    }
    EndUnattendedStart(ContinueMode);
}

// Nobody reads the box or closes the idle window of an unattended run: a "-continue" that cannot
// start ends with status 1 instead of waiting to be killed.
void TMainWndForm::EndUnattendedStart(bool continueMode) {
    if (continueMode && Prompter.Unattended()) {
        RunExitStatus = 1;
        RequestEnd();
    }
}

bool TMainWndForm::StartUp(bool continueMode) {
    Registry = std::make_unique<TRegistry>(TRegistry::DefaultPath());
    TitleProgress = false;
    if (!StoreUsable()) {
        Registry.reset(); // the defaults stand, and nothing is saved
    } else if (TakeQueueOwnership(); !LoadSettings(
                   Settings, *Registry,
                   [this](const QString& message) { Prompter.ShowError(message); },
                   &SettingsLoaded)) {
        return false; // the settings are read also where another window owns the queue
    }
    ShowSpeedLimit();

    if (continueMode) {
        if (!Registry || !OwnsQueue()) {
            RunExitStatus = 1; // no saved queue to go on with
            RequestEnd();
            return true;
        }
        if (!Registry->RecoveryNotice().empty() && Prompter.Unattended()) {
            return false; // the saved queue went with the damaged store, as the notice said
        }
        LoadQueue(); // file arguments are ignored then
    } else if (CommandLine.isEmpty()) {
        LoadQueue();
        SetStatus(QStringLiteral("бездействие"));
        return true;
    } else {
        LoadQueue(); // the files go behind the saved queue, which is kept
        if (!QueueFiles(CommandLine)) {
            RequestEnd();
            return true;
        }
        if (Walking()) {
            StartWhenWalked = true; // once the folders named have been read
            EndWhenNothingWalked = true;
            return true;
        }
    }
    if (Queue.Count() > 0) {
        NextFileButtonClick(this);
    } else {
        RequestEnd(); // nothing to copy
    }
    return true;
}

bool TMainWndForm::StoreUsable() {
    if (Registry->Status() == StoreStatus::Open) {
        return true;
    }
    // A damaged store moved aside whose replacement could not be made: both are said.
    QString message;
    if (!Registry->RecoveryNotice().empty()) {
        message = QString::fromStdString(Registry->RecoveryNotice()) + QLatin1Char(' ');
    }
    Prompter.ShowError(message + QStringLiteral("Настройки и очередь не сохраняются: ") +
                       QString::fromStdString(Registry->OpenFailure()));
    return false;
}

bool TMainWndForm::QueueFiles(const QByteArrayList& arguments) {
    QByteArrayList sources;
    for (const QByteArray& argument : arguments) {
        if (argument.startsWith('-')) {
            continue;
        }
        // A server's address in the queue's form, so that a folder there is walked as one;
        // one that is refused is left to AddToQueue, which says why.
        const std::optional<QByteArray> queued = QueuedSource(argument, nullptr);
        sources << (queued && IsSmbAddress(queued->toStdString()) ? *queued : argument);
    }
    const QList<bool> onServers = ServerFoldersAmong(sources);
    QList<NamedSource> named;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        named.push_back({sources[i], onServers[i] || (!IsSmbAddress(sources[i].toStdString()) &&
                                                      AskFileFactsWithin(sources[i]).Kind ==
                                                          FileKind::Folder)});
    }
    return QueueSources(named);
}

bool TMainWndForm::QueueSources(const QList<NamedSource>& sources) {
    QByteArray targetDirectory;
    for (const auto& [argument, folder] : sources) {
        if (!targetDirectory.isEmpty()) {
            if (folder) {
                QueueFolder(argument, targetDirectory);
            } else {
                QueueBehindWalks(argument, targetDirectory);
            }
            continue;
        }
        if (folder) {
            const std::optional<QByteArray> into = ChooseFolderTarget();
            if (!into || ShutDown) {
                return false;
            }
            QueueFolder(argument, *into);
            targetDirectory = *into;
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
