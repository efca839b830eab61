// What a later start of the program hands to this window, and the lock that makes this window the
// stored queue's one writer.
#include "control/TransferPhase.h"
#include "platform/qtcore/Prompts.h"
#include "platform/registry/Registry.h"
#include "queue/PathText.h"
#include "window/mainwnd/Mainwnd.h"

#include <QPushButton>

bool TMainWndForm::TakeQueueOwnership() {
    if (!QueueLock.Held()) {
        QueueLock = StoreLock::Take(Registry->FilePath());
    }
    QueueRefused = !QueueLock.Held();
    if (!QueueRefused) {
        return true;
    }
    const QString reason = QueueLock.Status() == StoreLock::State::HeldElsewhere
                               ? QStringLiteral("очередь открыта в другом окне Netcarry")
                               : QString::fromStdString(QueueLock.Failure());
    Prompter.ShowError(QStringLiteral("Очередь не загружается и не сохраняется: ") + reason);
    return false;
}

bool TMainWndForm::IdleForHandover() const {
    // A file stopped by an error waits for the user's "Продолжить" as a paused one does.
    const TransferPhase phase = Control.Phase();
    return !Control.JobLive() && (phase == TransferPhase::Idle || phase == TransferPhase::AllDone);
}

void TMainWndForm::TakeHandover(const Handover& handover) {
    if (!ShutDown) {
        PendingHandovers.push_back(handover);
        TakePendingHandovers();
    }
}

void TMainWndForm::ReleaseHandovers() {
    HandoversHeld = false;
    TakePendingHandovers();
}

void TMainWndForm::TakePendingHandovers() {
    // One at a time: a handover that comes while the save dialog of another one is open waits
    // for it, and none runs inside the start-up.
    if (HandoversHeld || TakingHandovers) {
        return;
    }
    TakingHandovers = true;
    while (!PendingHandovers.empty() && !ShutDown) {
        const Handover next = PendingHandovers.front();
        PendingHandovers.erase(PendingHandovers.begin());
        Guarded(Prompter, [&] { TakeOneHandover(next); });
    }
    TakingHandovers = false;
}

void TMainWndForm::TakeOneHandover(const Handover& handover) {
    BringForward(handover);
    switch (handover.What) {
    case Handover::Kind::Show:
        return;
    case Handover::Kind::Continue:
        break;
    case Handover::Kind::Files:
        if (!QueueFiles(handover.Files) || ShutDown) {
            return; // the save dialog was cancelled: nothing queued
        }
        if (Walking()) {
            StartWhenWalked = true;
            return;
        }
        break;
    }
    if (IdleForHandover() && Queue.Count() > 0) {
        NextFileButtonClick(this);
    } else {
        NextFileButton->setEnabled(Queue.Count() > 0);
    }
}

void TMainWndForm::BringForward(const Handover&) {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow(); // _NET_ACTIVE_WINDOW on X11
}

void TMainWndForm::KeepLateHandovers(std::vector<Handover> late) {
    late.insert(late.begin(), PendingHandovers.begin(), PendingHandovers.end());
    PendingHandovers.clear();
    QByteArrayList files;
    for (const Handover& handover : late) {
        if (handover.What == Handover::Kind::Files) {
            files += handover.Files;
        }
    }
    if (files.isEmpty()) {
        return;
    }
    const std::optional<QByteArray> folder = SaveFolder();
    if (!folder) {
        QStringList names;
        for (const QByteArray& file : files) {
            names << PathText(file);
        }
        // The end goes on: the box does not wait (the line stays on stderr).
        Prompter.OpenError(NoSaveFolder + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        return;
    }
    for (const QByteArray& file : files) {
        AddToQueue(file, *folder, true);
    }
}
