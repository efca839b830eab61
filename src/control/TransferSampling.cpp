// The controller's exchange with its job's counters, once a tick and for the queue's save.
#include "control/TransferController.h"
#include "control/TransferDisplay.h"
#include "format/SizeTimeText.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <utility>

TransferSample TransferController::Tick() {
    ++Elapsed;
    if (CurrentJob == nullptr) {
        return {};
    }
    const TransferSample now = CurrentJob->Exchange(Values.SpeedLimit);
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

std::int64_t TransferController::CurrentSize() const {
    return Downloading() && CurrentJob != nullptr ? CurrentJob->Sample().TotalSize : Size;
}

QString TransferController::CurrentSizeText() const {
    return Downloading() && CurrentJob != nullptr ? FormatSize(CurrentSize()) : SizeText;
}
