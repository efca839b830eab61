/*
 * Creates a transfer job, runs it on its worker and reports to the window. Create starts the
 * worker, Execute enters RunTransfer, and that opens the files, copies the blocks, records the
 * outcome and finally calls NotifyFinished. The reason stored by Fail travels in JobDetail, which
 * RunTransfer consults to pick the outcome when opening fails. Notifications reach Form through
 * Synchronize or a posted callback, not by a direct call from the worker.
 */
#include "transfer/Downloadthread.h"

#include "transfer/BlockSize.h"

#include <cerrno>

std::shared_ptr<TDownloadThread>
TDownloadThread::Create(std::string sourceName, std::string targetName, std::int32_t blockSize,
                        std::int32_t speedLimit, std::int32_t compensation, TransferForm& form,
                        TimeSource& clock, JobOptions options) {
    std::shared_ptr<TDownloadThread> job(
        new TDownloadThread(std::move(sourceName), std::move(targetName), blockSize, speedLimit,
                            compensation, form, clock, options));
    // Started only after the constructor has returned: a worker started inside it could run
    // Execute on a half-built job.
    Start(job);
    return job;
}

// SourceHash is declared before Copier and so is built first; reversing them would hand Copier a
// pointer not yet set. With Verify that pointer is non-null, which rules out the kernel ways.
TDownloadThread::TDownloadThread(std::string sourceName, std::string targetName,
                                 std::int32_t blockSize, std::int32_t speedLimit,
                                 std::int32_t compensation, TransferForm& form, TimeSource& clock,
                                 JobOptions options)
    : TransferState(InitialBlockSize(blockSize, speedLimit), speedLimit, compensation),
      SourceName(std::move(sourceName)), TargetName(std::move(targetName)), Options(options),
      Form(form), Clock(clock), SourceHash(options.Verify ? std::make_unique<CopyHash>() : nullptr),
      Copier(SourceHash.get(), options.Calls != nullptr ? *options.Calls : SystemCopyCalls()) {
    SetPosted([this] { Form.TransferProgress(*this); });
    Copier.StopWhen([this] { return StopRequested(); });
}

TDownloadThread::~TDownloadThread() = default;

void TDownloadThread::Execute() {
    RunTransfer();
}

void TDownloadThread::RunTransfer() {
    try {
        // A failed opening counts as a read error, except for lack of room, which is the target's.
        TransferOutcome outcome = TransferOutcome::ReadError;
        if (OpenFiles()) {
            outcome = CopyBlocks();
        } else if (JobDetail.Reason == TransferReason::NoRoom) {
            outcome = TransferOutcome::WriteError;
        }
        SetOutcome(static_cast<std::int32_t>(outcome));
    } catch (...) {
        // A notification that failed in the window: the target keeps what was written and a
        // later attempt resumes from it.
        SourceFile.Close();
        TargetFile.Close();
        JobDetail.Reason = TransferReason::Failure;
        SetOutcome(static_cast<std::int32_t>(TransferOutcome::ReadError));
    }
    // Comes after SetOutcome on both paths, since the finish reads Outcome().
    NotifyFinished();
}

// Answers false every time, so a bool step can fail with one return statement.
bool TDownloadThread::Fail(TransferReason reason, int error, const std::string& path) {
    JobDetail.Reason = reason;
    JobDetail.Error = error;
    JobDetail.Path = path;
    Reader.reset();
    SourceFile.Close();
    TargetFile.Close();
    return false;
}

void TDownloadThread::NotifyStarted() {
    Synchronize([this] { Form.TransferStarted(*this); });
}

void TDownloadThread::NotifyProgress() {
    if (Options.WaitForProgress) {
        Synchronize([this] { Form.TransferProgress(*this); });
    } else {
        // Runs the callback given to SetPosted in the constructor.
        Post();
    }
}

void TDownloadThread::NotifyFinished() {
    // The mailbox runs a progress still posted before this call.
    Synchronize([this] {
        if (ClearAtFinish) {
            ClearCounters();
        }
        Form.TransferFinished(static_cast<TransferOutcome>(Outcome()));
    });
}
