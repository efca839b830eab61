// The controller's exchange with its job's counters, once a tick and for the queue's save.
#include "control/TransferController.h"
#include "control/TransferDisplay.h"
#include "format/SizeTimeText.h"
#include "queue/QueueEntry.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <utility>

TransferSample TransferController::Tick() {
    ++Elapsed;
    if (CurrentJob == nullptr) {
        return {};
    }
    const TransferSample now = CurrentJob->Exchange(Values.SpeedLimit);
    if (CurrentPhase == TransferPhase::Copying) {
        // The run's time is the time it copied; the last tick of a finished file adds none.
        Tally.TickCounted();
        if (!now.Verifying) {
            Tally.ReachedPosition(now.Position);
        }
    }
    Values.BlockSize = now.BlockSize; // the next job starts with the tuned values
    Values.SpeedCompensation = now.Compensation;
    if (now.CheckingStart) {
        Display.ShowStatus(QStringLiteral("проверка начала файла…"));
    } else if (std::exchange(ShowingStartCheck, false)) {
        Display.ShowStatus(QStringLiteral("закачка"));
    }
    ShowingStartCheck = now.CheckingStart;
    if (now.Verifying) {
        Display.ShowStatus(QStringLiteral("проверка: %1 из %2")
                               .arg(FormatSize(now.VerifiedBytes), FormatSize(now.TotalSize)));
    }
    return now;
}

QueueFigures TransferController::WholeQueueFigures(const TransferSample& sample) const {
    std::optional<CurrentProgress> current;
    if (CurrentPhase == TransferPhase::Copying) {
        current = CurrentProgress{sample.Position, sample.TotalSize};
    }
    return WholeQueue(Queue, current, Tally);
}

std::int64_t TransferController::CurrentSize() const {
    return Downloading() && CurrentJob != nullptr ? CurrentJob->Sample().TotalSize : Size;
}

QString TransferController::CurrentFailedReason() const {
    const bool taken = TakenEntry && TakenEntry->InFile == Source && TakenEntry->OutFile == Target;
    return taken ? TakenEntry->FailedReason : QString();
}

QString TransferController::CurrentSizeText() const {
    return Downloading() && CurrentJob != nullptr ? FormatSize(CurrentSize()) : SizeText;
}
