// The controller's exchange with its job's shared fields: the only place that takes the job's
// lock.
#include "control/TransferController.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <mutex>

TransferSample TransferController::Tick() {
    ++Elapsed;
    TransferSample sample;
    if (CurrentJob == nullptr) {
        return sample;
    }
    TDownloadThread& job = *CurrentJob;
    {
        const std::lock_guard lock(job.StateLock);
        if (Values.SpeedLimit != job.ActiveLimit) {
            job.RequestedLimit =
                Values.SpeedLimit; // the worker takes it over before its next block
        }
        sample.Speed = job.MeasureSpeed();
        sample.Position = job.Position;
        sample.TotalSize = job.TotalSize;
        sample.BlockSize = job.BlockSize;
        Values.SpeedCompensation = job.Compensation;
    }
    Values.BlockSize = sample.BlockSize; // the next job starts with the tuned values
    return sample;
}

std::optional<std::int64_t> TransferController::RunningTotalSize() const {
    if (!Downloading() || CurrentJob == nullptr) {
        return std::nullopt;
    }
    const std::lock_guard lock(CurrentJob->StateLock);
    return CurrentJob->TotalSize;
}
