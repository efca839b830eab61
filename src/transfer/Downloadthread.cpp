#include "transfer/Downloadthread.h"

#include "transfer/BlockSize.h"

std::shared_ptr<TDownloadThread>
TDownloadThread::Create(std::string sourceName, std::string targetName, std::int32_t blockSize,
                        std::int32_t speedLimit, std::int32_t compensation, TTransferForm& form,
                        TClock& clock) {
    std::shared_ptr<TDownloadThread> job(
        new TDownloadThread(std::move(sourceName), std::move(targetName), blockSize, speedLimit,
                            compensation, form, clock));
    Start(job);
    return job;
}

TDownloadThread::TDownloadThread(std::string sourceName, std::string targetName,
                                 std::int32_t blockSize, std::int32_t speedLimit,
                                 std::int32_t compensation, TTransferForm& form, TClock& clock)
    : TTransferState(InitialBlockSize(blockSize, speedLimit), speedLimit, compensation),
      SourceName(std::move(sourceName)), TargetName(std::move(targetName)), Form(form),
      Clock(clock), Buffer(AllocateBlock(Sample().BlockSize)) {}

TDownloadThread::~TDownloadThread() = default;

void TDownloadThread::Execute() {
    RunTransfer();
}

void TDownloadThread::RunTransfer() {
    try {
        SetOutcome(
            static_cast<std::int32_t>(OpenFiles() ? CopyBlocks() : TransferOutcome::ReadError));
    } catch (...) {
        // No memory for a new block, or a notification that failed in the window: the target
        // keeps what was written and a later attempt resumes from it.
        SourceFile.Close();
        TargetFile.Close();
        SetOutcome(static_cast<std::int32_t>(TransferOutcome::ReadError));
    }
    NotifyFinished();
}

bool TDownloadThread::OpenFiles() {
    if (!SourceFile.Open(SourceName, TFileMode::Read)) {
        return false;
    }
    SourceFile.Seek(0, TSeekOrigin::End);
    const std::int64_t totalSize = SourceFile.Tell();
    std::int64_t position = 0;
    TBufferedFile probe;
    if (probe.Open(TargetName, TFileMode::Read)) {
        probe.Seek(0, TSeekOrigin::End);
        const std::int64_t targetSize = probe.Tell();
        probe.Close();
        if (targetSize < 0) {
            SourceFile.Close(); // a target of unknown size is neither emptied nor guessed at
            return false;
        }
        if (targetSize > ResumeMargin) {
            position = targetSize - ResumeMargin;
        }
    }
    if (!TargetFile.Open(TargetName, position != 0 ? TFileMode::Update : TFileMode::Write)) {
        SourceFile.Close();
        return false;
    }
    // A target that stood elsewhere would be written at the wrong offset.
    if (!SourceFile.Seek(position, TSeekOrigin::Begin) ||
        !TargetFile.Seek(position, TSeekOrigin::Begin)) {
        CloseFiles(TransferOutcome::ReadError);
        return false;
    }
    StartCounting(totalSize, position);
    NotifyStarted();
    return true;
}

TransferOutcome TDownloadThread::CopyBlocks() {
    for (;;) {
        if (StopRequested()) {
            return CloseFiles(TransferOutcome::Paused);
        }
        const bool paced = TakeOverLimit();
        const std::int64_t startMs = paced ? Clock.NowMs() : 0;
        const std::int32_t blockSize = SwapPendingBuffer(Buffer);
        const std::size_t read = SourceFile.Read(Buffer.get(), static_cast<std::size_t>(blockSize));
        if (read == 0) {
            return EndOfData();
        }
        CountCopied(static_cast<std::int64_t>(read));
        if (TargetFile.Write(Buffer.get(), read) < read) {
            return CloseFiles(TransferOutcome::WriteError);
        }
        NotifyProgress();
        if (paced) {
            Pace(startMs);
        }
    }
}

void TDownloadThread::Pace(std::int64_t startMs) {
    const std::int64_t elapsedMs = Clock.NowMs() - startMs;
    const std::int64_t delay = NextDelay(elapsedMs);
    if (delay > 0) {
        Clock.SleepMs(delay);
    }
}

TransferOutcome TDownloadThread::EndOfData() {
    if (CloseFiles(TransferOutcome::Completed) != TransferOutcome::Completed) {
        return TransferOutcome::WriteError;
    }
    return FinishCounting() ? TransferOutcome::Completed : TransferOutcome::ReadError;
}

// Closes both files. The target's buffered tail must reach the disk: if it does not, the outcome
// is WriteError whatever it would have been.
TransferOutcome TDownloadThread::CloseFiles(TransferOutcome outcome) {
    SourceFile.Close();
    return TargetFile.Close() ? outcome : TransferOutcome::WriteError;
}

void TDownloadThread::NotifyStarted() {
    Synchronize([this] { Form.TransferStarted(*this); });
}

void TDownloadThread::NotifyProgress() {
    Synchronize([this] { Form.TransferProgress(*this); });
}

void TDownloadThread::NotifyFinished() {
    Synchronize([this] { Form.TransferFinished(static_cast<TransferOutcome>(Outcome())); });
}
