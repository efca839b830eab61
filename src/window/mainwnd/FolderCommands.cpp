// Folders queued whole: chosen in the menu, named on the command line or dropped on the list.
// Each is walked off the UI thread, one after the other, its files queued in batches with one
// save per batch; the folders of its copy are made as their first file starts and take their
// source's bits and times once their last file is done.
#include "format/SizeTimeText.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/Prompts.h"
#include "platform/registry/Registry.h"
#include "platform/smb/SmbFile.h"
#include "platform/volumes/VolumeAsks.h"
#include "queue/DistinctTargets.h"
#include "queue/FolderWalk.h"
#include "queue/PathText.h"
#include "queue/ServerTree.h"
#include "queue/SourceAddress.h"
#include "queue/TreeMaking.h"
#include "window/filedialog/FileDialog.h"
#include "window/filedialog/LocalFolders.h"
#include "window/filedialog/PlacesBar.h"
#include "window/filedialog/ServerFolders.h"
#include "window/login/NetworkLogins.h"
#include "window/mainwnd/DialogPaths.h"
#include "window/mainwnd/Mainwnd.h"

#include <QAction>
#include <QPushButton>
#include <cstring>

namespace {

QString Counted(const WalkCount& count) {
    return QStringLiteral("%1 файлов, %2").arg(count.Files).arg(FormatSize(count.Bytes));
}

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What questions about a server's folders are kept under: its server's part.
QByteArray ServerOf(const QByteArray& address) {
    const std::optional<SmbAddress> parsed = ParseSmbAddress(address.toStdString(), nullptr);
    return parsed ? QByteArray::fromStdString(parsed->ServerText()) : address;
}

} // namespace

FileDialog* TMainWndForm::UsedFolderDialog() {
    if (FolderDialog == nullptr && !Prompter.Unattended()) {
        FolderDialog =
            new FileDialog(FileDialogMode::ChooseFolder, QStringLiteral("Выбор папки"), this);
        FolderDialog->setObjectName(QStringLiteral("FolderDialog"));
    }
    return FolderDialog;
}

// A folder to queue may lie on an SMB server: the servers of the queue stand among the places, as
// in the open dialog. The folder to copy into is local.
FileDialog* TMainWndForm::UsedSourceFolderDialog() {
    if (SourceFolderDialog == nullptr && !Prompter.Unattended()) {
        std::vector<std::unique_ptr<FolderSource>> sources;
        sources.push_back(std::make_unique<LocalFolders>());
        sources.push_back(std::make_unique<ServerFolders>(ServerLister()));
        SourceFolderDialog = new FileDialog(
            FileDialogMode::ChooseFolder, QStringLiteral("Выбор папки"), std::move(sources), this);
        SourceFolderDialog->setObjectName(QStringLiteral("SourceFolderDialog"));
        SourceFolderDialog->Places->MorePlaces = [this] { return RecentServers(); };
    }
    return SourceFolderDialog;
}

std::optional<QByteArray> TMainWndForm::ChooseFolder(const QString& title, const QByteArray& start,
                                                     bool source) {
    FileDialog* dialog = source ? UsedSourceFolderDialog() : UsedFolderDialog();
    if (dialog == nullptr) {
        Prompter.Log(QStringLiteral("the window \"%1\" needs a display; cancelled").arg(title));
        return std::nullopt;
    }
    dialog->setWindowTitle(title);
    if (!start.isEmpty()) {
        dialog->SetDirectory(PathText(start));
    }
    const std::optional<QStringList> chosen = Prompter.ExecFileDialog(*dialog);
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    const ChosenSources folder = SourcesOfAnswer({chosen->front()});
    if (!folder.Refused.isEmpty()) {
        Prompter.ShowError(UnnamedPathMessage(folder.Refused));
        return std::nullopt;
    }
    QByteArray path = folder.Paths.front();
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    return path;
}

std::optional<QByteArray> TMainWndForm::ChooseFolderTarget() {
    const std::optional<QByteArray> into =
        ChooseFolder(QStringLiteral("Копировать в папку"), Settings.SaveToPath);
    if (!into) {
        return std::nullopt;
    }
    Settings.SaveToPath = into->endsWith('/') ? *into : *into + '/';
    return Settings.SaveToPath;
}

void TMainWndForm::AddFolderButtonClick(QObject*) {
    if (Walking()) {
        CancelWalkClick(this); // a second click ends the walk under way
        return;
    }
    const std::optional<QByteArray> chosen =
        ChooseFolder(QStringLiteral("Добавить папку в очередь"), Settings.SourcePath, true);
    QString refusal;
    const std::optional<QByteArray> source = chosen ? QueuedSource(*chosen, &refusal) : chosen;
    if (!source) {
        if (!refusal.isEmpty()) {
            SetStatus(QStringLiteral("адрес не добавлен в очередь: ") + refusal);
        }
        return;
    }
    const QByteArray parent = source->left(source->lastIndexOf('/') + 1);
    Settings.SourcePath = parent.isEmpty() ? *source : parent;
    if (const std::optional<QByteArray> into = ChooseFolderTarget()) {
        QueueFolder(*source, *into);
    }
}

void TMainWndForm::CancelWalkClick(QObject*) {
    PendingWalks.clear();
    if (Walk != nullptr) {
        Walk->Cancel();
    }
}

bool TMainWndForm::Walking() const {
    return Walk != nullptr || !PendingWalks.empty();
}

void TMainWndForm::QueueFolder(const QByteArray& source, const QByteArray& into) {
    PendingWalks.push_back({source, into, false});
    if (Walk == nullptr) {
        StartNextWalk();
    }
}

void TMainWndForm::QueueBehindWalks(const QByteArray& file, const QByteArray& into) {
    if (Walking()) {
        PendingWalks.push_back({file, into, true}); // in its turn, behind the folders before it
    } else {
        AddToQueue(file, into, true);
    }
}

void TMainWndForm::StartNextWalk() {
    if (PendingWalks.empty()) {
        MCancelWalk->setEnabled(false);
        MAddFolder->setText(AddFolderCaption);
        if (std::exchange(StartWhenWalked, false)) {
            GoOnAfterWalks();
        }
        return;
    }
    const PendingWalk next = PendingWalks.front();
    PendingWalks.erase(PendingWalks.begin());
    if (next.File) {
        AddToQueue(next.Source, next.Into, true);
        NextFileButton->setEnabled(true);
        StartNextWalk();
        return;
    }
    Walk = std::make_unique<FolderWalk>(next.Source, next.Into);
    Walk->ServerLogins = Logins; // a folder on a server logs in as its files' jobs will
    connect(Walk.get(), &FolderWalk::Found, this,
            [this](const QList<WalkedFile>& files, const WalkCount& total) {
                Guarded(Prompter, [&] { TakeWalked(files, total); });
            });
    connect(Walk.get(), &FolderWalk::Ended, this,
            [this](const WalkOutcome& outcome) { Guarded(Prompter, [&] { EndWalk(outcome); }); });
    MCancelWalk->setEnabled(true);
    MAddFolder->setText(QStringLiteral("Прервать чтение папки"));
    SetStatus(QStringLiteral("чтение папки: ") + PathText(next.Source));
    Walk->Start(IsSmbAddress(next.Source.toStdString()) ? ServerWalkLimit : WalkLimit);
}

void TMainWndForm::TakeWalked(const QList<WalkedFile>& files, const WalkCount& total) {
    const FolderCopy copy{Walk->SourceRoot(), Walk->TargetRoot()};
    if (!FolderCopies.contains(copy)) {
        FolderCopies.push_back(copy); // stored before its first files, so a crash keeps it
        SaveFolderCopiesNow();
    }
    std::optional<TransferTarget> current;
    if (!Control.CurrentTarget().isEmpty()) {
        current = TransferTarget{Control.CurrentSource(), Control.CurrentTarget()};
    }
    for (const WalkedFile& file : files) {
        // A target another source already has gets a free name, as a single file's does.
        QueueEntry entry =
            QueueEntry::Of(file.Source, FormatSize(file.Size), file.Target, file.Size);
        const TargetCheck check = MakeTargetDistinct(entry, Queue, current);
        WalkRenamed += check == TargetCheck::Renamed ? 1 : 0;
        if (check != TargetCheck::AlreadyQueued) {
            Queue.Add(entry);
        }
    }
    NextFileButton->setEnabled(Queue.Count() > 0);
    SetStatus(QStringLiteral("чтение папки: ") + Counted(total));
    if (Settings.AutoSave) {
        SaveQueue(); // once per batch
    }
}

void TMainWndForm::EndWalk(const WalkOutcome& outcome) {
    Walk.reset();
    QString status;
    switch (outcome.End) {
    case WalkEnd::Done:
        status = QStringLiteral("папка прочитана: ") + Counted(outcome.Found);
        break;
    case WalkEnd::Cancelled:
        status = QStringLiteral("чтение папки прервано, в очереди ") + Counted(outcome.Found);
        break;
    case WalkEnd::NotAnswering:
        status = QStringLiteral("папка не отвечает: %1; в очереди %2")
                     .arg(PathText(outcome.SilentFolder), Counted(outcome.Found));
        Prompter.Log(QStringLiteral("папка не отвечает: ") + PathText(outcome.SilentFolder));
        break;
    }
    for (const QByteArray& skipped : outcome.Skipped) {
        Prompter.Log(QStringLiteral("не файл, пропущен: ") + PathText(skipped));
    }
    for (const QString& problem : outcome.Problems) {
        Prompter.Log(QStringLiteral("не скопировано: ") + problem);
    }
    if (!outcome.Skipped.isEmpty()) {
        QStringList names;
        for (const QByteArray& skipped : outcome.Skipped) {
            names << PathText(skipped.mid(skipped.lastIndexOf('/') + 1));
        }
        status += QStringLiteral("; пропущены (не файлы): ") + names.join(QStringLiteral(", "));
    }
    if (WalkRenamed > 0) {
        status += QStringLiteral("; под другим именем (такой файл назначения уже есть): %1")
                      .arg(std::exchange(WalkRenamed, 0));
    }
    if (!outcome.Problems.isEmpty()) {
        status +=
            QStringLiteral("; не скопировано: ") + outcome.Problems.join(QStringLiteral(", "));
    }
    SetStatus(status);
    StartNextWalk();
}

void TMainWndForm::GoOnAfterWalks() {
    if (EndWhenNothingWalked && Queue.Count() == 0) {
        RequestEnd(); // nothing to copy
    } else if (IdleForHandover() && Queue.Count() > 0) {
        NextFileButtonClick(this);
    }
    EndWhenNothingWalked = false;
}

// Through the queue's writer, in the order of the queue's saves.
void TMainWndForm::SaveFolderCopiesNow() {
    if (QueueWriter* store = QueueStore()) {
        store->SaveFolderCopies(FolderCopies);
    }
}

void TMainWndForm::LoadFolderCopiesNow() {
    if (QueueWriter* store = QueueStore()) {
        FolderCopies = store->LoadFolderCopies();
        ForgetFinishedFolderCopies();
    }
}

void TMainWndForm::ForgetFinishedFolderCopies() {
    // A folder none of whose files is left (the queue cleared, its entries deleted) has nothing
    // more to make; its record would only grow the store.
    const qsizetype before = FolderCopies.size();
    FolderCopies.removeIf([this](const FolderCopy& copy) {
        return CopyHolding({copy}, Control.CurrentTarget()) == nullptr &&
               !QueueHoldsFolder(Queue, copy.Target) &&
               !(Walk != nullptr && Walk->TargetRoot() == copy.Target);
    });
    if (FolderCopies.size() != before) {
        SaveFolderCopiesNow();
    }
}

void TMainWndForm::MakeFoldersOf(const QueueEntry& next) {
    const FolderCopy* copy = CopyHolding(FolderCopies, next.OutFile);
    if (copy == nullptr) {
        return;
    }
    const QByteArray folder = next.OutFile.left(next.OutFile.lastIndexOf('/'));
    if (folder == LastMadeFolder) {
        return;
    }
    const QByteArray root = copy->Target;
    // Bounded: a target that does not answer leaves the folder to the job, which then reports
    // its target as it would any other.
    const std::optional<int> error = AskWithin<int>(
        VolumeOf(folder), [root, folder] { return MakeTreeFolders(root, folder); },
        DefaultAskLimit);
    if (error && *error == 0) {
        LastMadeFolder = folder;
    } else if (error) {
        Prompter.Log(
            QStringLiteral("папка не создана: %1: %2").arg(PathText(folder), ErrorText(*error)));
    }
}

void TMainWndForm::FinishFoldersOf(const QByteArray& target) {
    const FolderCopy* copy = CopyHolding(FolderCopies, target);
    if (copy == nullptr) {
        return;
    }
    const QList<QByteArray> done = FoldersDone(*copy, target, Queue);
    if (done.isEmpty()) {
        return;
    }
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QByteArray& folder : done) {
        pairs.push_back({copy->Source + folder.mid(copy->Target.size()), folder});
    }
    const FolderCopy finished = *copy;
    if (done.back() == copy->Target) {
        FolderCopies.removeAll(finished);
        SaveFolderCopiesNow();
    }
    LastMadeFolder.clear();
    // Innermost first, and before the program may end after its last file; bounded, since the
    // sources lie on a share or a server.
    const bool onServer = IsSmbAddress(finished.Source.toStdString());
    const QByteArray volume = onServer ? ServerOf(finished.Source) : VolumeOf(finished.Source);
    const std::optional<QStringList> problems = AskWithin<QStringList>(
        volume,
        [pairs, onServer, logins = Logins] {
            // A server's folder is asked through a connection of this question's own.
            SmbFile server({.TimeoutMs = 2000, .Logins = logins.get()});
            QStringList failed;
            for (const auto& [from, to] : pairs) {
                const int error = onServer ? CopyServerFolderTimes(server, from, to)
                                           : CopyFolderAttributes(from, to);
                if (error != 0) {
                    failed << QStringLiteral("%1: %2").arg(PathText(to), ErrorText(error));
                }
            }
            return failed;
        },
        onServer ? ServerLookLimit : DefaultAskLimit);
    for (const QString& problem : problems.value_or(
             QStringList{PathText(finished.Source) + QStringLiteral(": не отвечает")})) {
        Prompter.Log(QStringLiteral("права и время папки не перенесены: ") + problem);
    }
}
