// The window's queue commands: an entry added, the queue saved and loaded with the transfer in
// progress in front of it, the queue cleared.
#include "platform/registry/Registry.h"
#include "queue/DistinctTargets.h"
#include "queue/NewEntry.h"
#include "queue/PathText.h"
#include "queue/QueueStore.h"
#include "queue/SourceAddress.h"
#include "window/mainwnd/Mainwnd.h"

#include <QPushButton>

void TMainWndForm::AddToQueue(const QByteArray& given, const QByteArray& target, bool appendName) {
    QString refusal;
    const std::optional<QByteArray> source = QueuedSource(given, &refusal);
    if (!source) {
        SetStatus(QStringLiteral("адрес не добавлен в очередь: ") + refusal);
        return;
    }
    QueueEntry entry = NewQueueEntry(*source, target, appendName);
    std::optional<TransferTarget> current;
    if (!ReplacingQueue && !Control.CurrentTarget().isEmpty()) {
        current = TransferTarget{Control.CurrentSource(), Control.CurrentTarget()};
    }
    switch (MakeTargetDistinct(entry, Queue, current)) {
    case TargetCheck::AlreadyQueued:
        SetStatus(QStringLiteral("файл уже в очереди: ") + PathText(entry.InFile));
        return;
    case TargetCheck::Renamed:
        SetStatus(QStringLiteral("такой файл назначения уже есть в очереди, сохраняется как ") +
                  PathText(entry.OutFile));
        break;
    case TargetCheck::Free:
        break;
    }
    Queue.Add(entry);
    if (Settings.AutoSave) {
        SaveQueue();
    }
}

namespace {

std::optional<CurrentTransfer> TransferInProgress(const TransferController& control) {
    if (control.CurrentSource().isEmpty()) {
        return std::nullopt;
    }
    return CurrentTransfer{control.CurrentSource(),   control.CurrentTarget(),
                           control.CurrentSizeText(), control.CurrentCopyDiffers(),
                           control.CurrentSize(),     control.CurrentFailedReason()};
}

} // namespace

void TMainWndForm::SaveQueue() {
    if (!Registry || !OwnsQueue()) {
        return;
    }
    QueueSaving.Save(*Registry, Queue, TransferInProgress(Control), Control.WaitingForDisk());
    QueueKnown = true; // the store holds this run's queue now
}

void TMainWndForm::SaveQueueWhole() {
    if (!Registry || !OwnsQueue()) {
        return;
    }
    QueueSaving.SaveWhole(*Registry, Queue, TransferInProgress(Control), Control.WaitingForDisk());
    QueueKnown = true;
}

// Without a store, with a queue another window owns, or with a queue key that can be neither
// opened nor created, nothing changes: the copy goes on and the rows stay.
void TMainWndForm::LoadQueue() {
    if (!Registry || !OwnsQueue() || !OpenQueueKey(*Registry)) {
        return;
    }
    Control.Forget();
    QueueKnown = false; // a queue read only in part must not be saved over the whole one
    QString problem;
    try {
        problem = QueueSaving.Load(*Registry, Queue);
    } catch (...) {
        // Stopped at an entry it could not read: the saves keep that one and those behind it.
        QueueKnown = QueueSaving.ReadInPart();
        NextFileButton->setEnabled(Queue.Count() > 0);
        if (QueueKnown) {
            SetStatus(QStringLiteral("очередь прочитана не полностью, непрочитанные записи "
                                     "сохраняются как были"));
        }
        throw;
    }
    QueueKnown = true;
    LoadFolderCopiesNow();
    if (!problem.isEmpty() && Prompter.Unattended()) {
        Prompter.Log(problem); // the run goes on with every entry
    } else if (!problem.isEmpty()) {
        Prompter.ShowError(problem);
    }
    NextFileButton->setEnabled(Queue.Count() > 0);
}

void TMainWndForm::ForgetUnreadEntries() {
    if (!QueueSaving.ReadInPart()) {
        return;
    }
    QueueSaving.ForgetUnread();
    if (Control.CurrentSource().isEmpty()) {
        SetStatus(QStringLiteral("бездействие")); // the status said the queue was read in part
    }
}

void TMainWndForm::MSaveQueueClick(QObject*) {
    SaveQueue();
}

void TMainWndForm::MLoadQueueClick(QObject*) {
    LoadQueue();
}

void TMainWndForm::ClearQueueButtonClick(QObject*) {
    Queue.Clear();
    ForgetUnreadEntries();
    ForgetFinishedFolderCopies();
    NextFileButton->setEnabled(false);
    if (Settings.AutoSave) {
        SaveQueue();
    }
}
