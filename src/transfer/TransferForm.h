#pragma once

#include "transfer/TransferOutcome.h"

class TDownloadThread;

// The receiver of a transfer job's notifications: the transfer controller implements it, so the
// engine knows nothing of what shows the transfer.
//
// Each reaction runs on the user-interface thread; the start and the finish while the job's worker
// waits for it, the progress while it copies on (see TDownloadThread). The job's counters are its
// Sample(), the reason for its outcome its Detail(). A reaction may open a box (boxes open without
// an event loop of their own, so the worker goes on once the reaction returns), may create the
// next job, and may drop its reference to this job; it must not wait for this job (WaitFor would
// throw). After TransferFinished has returned, the job never touches
// its receiver again.
class TransferForm {
public:
    // Both files are open and positioned: SourceName, TargetName and the sample's TotalSize and
    // Position are set.
    virtual void TransferStarted(TDownloadThread& job) = 0;
    // Blocks have been written since the last call; the sample's Position is the newest position.
    virtual void TransferProgress(TDownloadThread& job) = 0;
    // The job's last act, once on every way out, also when the files did not open.
    virtual void TransferFinished(TransferOutcome outcome) = 0;

protected:
    TransferForm() = default;
    TransferForm(const TransferForm&) = default;
    TransferForm& operator=(const TransferForm&) = default;
    ~TransferForm() = default;
};
