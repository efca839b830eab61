#pragma once

#include "platform/BufferedFile.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "transfer/TransferForm.h"
#include "transfer/TransferOutcome.h"
#include "transfer/TransferState.h"

#include <cstdint>
#include <memory>
#include <string>

// A transfer job: copies one file from SourceName to TargetName on a worker thread of its own,
// resuming a partial target 65536 bytes before its end, paced to a speed limit, and tells its
// Form when it has started, after every block and when it has finished.
//
// The window creates the job and keeps the std::shared_ptr; the worker holds its own reference
// until it has ended, so the window may drop the job whenever it likes, also inside
// TransferFinished. To stop it: RequestStop(), then WaitFor() on the UI thread, which runs this
// job's notifications meanwhile and answers the outcome.
//
// The counters shared with the window's tick are TTransferState's; see there for the tick. The
// outcome is Outcome() (a TransferOutcome) once the job has reported.
class TDownloadThread final : public TThread, public TTransferState {
public:
    // Sets the job up (initial block size, buffer) and only then starts its worker. blockSize,
    // speedLimit and compensation are the window's BlockSize, SpeedLimit and SpeedCompensation;
    // a speedLimit of 0 or less means no limit. `form` and `clock` must outlive the job's
    // TransferFinished.
    static std::shared_ptr<TDownloadThread> Create(std::string sourceName, std::string targetName,
                                                   std::int32_t blockSize, std::int32_t speedLimit,
                                                   std::int32_t compensation, TTransferForm& form,
                                                   TClock& clock = SystemClock());
    ~TDownloadThread() override;

    // The bytes that would be copied again from a target that is already there.
    static constexpr std::int64_t ResumeMargin = 65536;

    const std::string SourceName;
    const std::string TargetName;

private:
    TDownloadThread(std::string sourceName, std::string targetName, std::int32_t blockSize,
                    std::int32_t speedLimit, std::int32_t compensation, TTransferForm& form,
                    TClock& clock);

    void Execute() override;
    void RunTransfer();
    bool OpenFiles();
    TransferOutcome CopyBlocks();
    void Pace(std::int64_t startMs);
    TransferOutcome EndOfData();
    TransferOutcome CloseFiles(TransferOutcome outcome);

    void NotifyStarted();
    void NotifyProgress();
    void NotifyFinished();

    TTransferForm& Form;
    TClock& Clock;
    TBlockBuffer Buffer;
    TBufferedFile SourceFile;
    TBufferedFile TargetFile;
};
