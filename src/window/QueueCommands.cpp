// The window's queue commands: an entry added, the queue saved and loaded with the transfer in
// progress in front of it, the queue cleared.
#include "format/SizeTimeText.h"
#include "platform/registry/Registry.h"
#include "queue/NewEntry.h"
#include "queue/QueueStore.h"
#include "window/Mainwnd.h"
#include "window/TProgressBar.h"

#include <QPushButton>

void TMainWndForm::AddToQueue(const QByteArray& source, const QByteArray& target, bool appendName) {
    Queue.Add(NewQueueEntry(source, target, appendName));
    if (Settings.AutoSave) {
        SaveQueue();
    }
}

void TMainWndForm::SaveQueue() {
    if (!Registry) {
        return;
    }
    std::optional<CurrentTransfer> current;
    if (!Control.CurrentSource().isEmpty()) {
        // A job that ended before it reported its start leaves the bar as the job before it set it.
        const std::int64_t size = Control.RunningTotalSize().value_or(ProgressBar->Max());
        current =
            CurrentTransfer{Control.CurrentSource(), Control.CurrentTarget(), FormatSize(size)};
    }
    ::SaveQueue(*Registry, Queue, current);
    QueueKnown = true; // the store holds this run's queue now
}

// Without a store, or with a queue key that can be neither opened nor created, nothing changes:
// the copy goes on and the rows stay.
void TMainWndForm::LoadQueue() {
    if (!Registry || !OpenQueueKey(*Registry)) {
        return;
    }
    Control.Forget();
    QueueKnown = false; // a queue read only in part must not be saved over the whole one
    ::LoadQueue(*Registry, Queue);
    QueueKnown = true;
    NextFileButton->setEnabled(Queue.Count() > 0);
}

void TMainWndForm::MSaveQueueClick(QObject*) {
    SaveQueue();
}

void TMainWndForm::MLoadQueueClick(QObject*) {
    LoadQueue();
}

void TMainWndForm::ClearQueueButtonClick(QObject*) {
    Queue.Clear();
    NextFileButton->setEnabled(false);
    if (Settings.AutoSave) {
        SaveQueue();
    }
}
