// The window's queue commands: an entry added, the queue saved and loaded with the transfer in
// progress in front of it, the queue cleared.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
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

QueueWriter* TMainWndForm::QueueStore() {
    if (!Registry || !OwnsQueue()) {
        return nullptr;
    }
    if (!Writer || WriterFor != Registry.get()) {
        if (Writer) {
            Writer->Flush(); // the saves into the store given before land there
        }
        Writer = std::make_unique<QueueWriter>(
            *Registry, [this](const QString& message) { Prompter.OpenError(message); });
        WriterFor = Registry.get();
        // A store that did not open was said at the start; one that did and now cannot be opened
        // again is said here.
        if (const std::string failure = Writer->OpenFailure();
            Registry->Available() && !failure.empty()) {
            Prompter.OpenError(QStringLiteral("Очередь не сохраняется: ") +
                               QString::fromStdString(failure));
        }
    }
    return Writer.get();
}

// The queue as a save writes it, taken when the save is asked or once the writer is free for it.
QueueWriter::TakeQueue TMainWndForm::QueueNow() {
    return [this] {
        return QueueSnapshot::Of(Queue, TransferInProgress(Control), Control.WaitingForDisk());
    };
}

void TMainWndForm::SaveQueue() {
    if (QueueWriter* store = QueueStore()) {
        store->Save(QueueNow());
        QueueKnown = true; // the store holds this run's queue, or will once the save lands
    }
}

void TMainWndForm::SaveQueueWhole() {
    if (QueueWriter* store = QueueStore()) {
        store->Save(QueueNow(), true);
        QueueKnown = true;
    }
}

void TMainWndForm::WaitForQueueSaves() {
    if (Writer && !Writer->Flush()) {
        throw RegistryError("the queue could not be saved in time: the store did not answer");
    }
}

// Without a store, with a queue another window owns, or with a queue key that can be neither
// opened nor created, nothing changes: the copy goes on and the rows stay.
void TMainWndForm::LoadQueue() {
    QueueWriter* store = QueueStore();
    if (store == nullptr || !store->OpenQueueKey()) {
        return;
    }
    Control.Forget();
    QueueKnown = false; // a queue read only in part must not be saved over the whole one
    QString problem;
    try {
        problem = store->Load(Queue);
    } catch (...) {
        // Stopped at an entry it could not read: the saves keep that one and those behind it.
        QueueKnown = store->ReadInPart();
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
    if (Writer == nullptr || !Writer->ReadInPart()) {
        return;
    }
    Writer->ForgetUnread();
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
