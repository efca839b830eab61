#pragma once

#include "platform/Clock.h"
#include "platform/FileStream.h"
#include "platform/Thread.h"
#include "platform/smb/SmbAddress.h"
#include "transfer/BlockCopier.h"
#include "transfer/CopyHash.h"
#include "transfer/JobOptions.h"
#include "transfer/Pacing.h"
#include "transfer/SourceReader.h"
#include "transfer/TransferForm.h"
#include "transfer/TransferOutcome.h"
#include "transfer/TransferState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A transfer job: copies one file from SourceName to TargetName on a worker thread of its own,
// resuming a partial target 65536 bytes before its end, paced to a speed limit, and tells its
// Form when it has started, as it copies and when it has finished.
//
// Start and finish hold the worker until the UI thread has run them. Progress is posted: the
// worker goes on copying, posts made before the UI thread runs TransferProgress are one, and
// TransferProgress then reads the newest position from Sample(); it always runs before the
// finish (JobOptions::WaitForProgress makes it wait as the others do). A complete copy's counters
// go back to 0 in the finish, after that last progress and before TransferFinished.
//
// The controller creates the job and keeps the std::shared_ptr; the worker holds its own reference
// until it has ended, so the controller may drop the job whenever it likes, also inside
// TransferFinished. To stop it: RequestStop(), then WaitFor() on the UI thread, which runs this
// job's notifications meanwhile and answers the outcome; or WaitFor(timeLimit) and, when that
// answers false (the worker hangs in a read), LetGo().
//
// The counters shared with the controller's tick are TransferState's; see there for the tick. The
// outcome is Outcome() (a TransferOutcome) and its detail Detail() once the job has reported.
class TDownloadThread final : public TThread, public TransferState {
public:
    // Sets the job up (initial block size) and only then starts its worker. blockSize,
    // speedLimit and compensation are the window's BlockSize, SpeedLimit and SpeedCompensation;
    // a speedLimit of 0 or less means no limit. `form` and `clock` must outlive the job's
    // TransferFinished.
    static std::shared_ptr<TDownloadThread> Create(std::string sourceName, std::string targetName,
                                                   std::int32_t blockSize, std::int32_t speedLimit,
                                                   std::int32_t compensation, TransferForm& form,
                                                   TimeSource& clock = SystemClock(),
                                                   JobOptions options = {});
    ~TDownloadThread() override;

    // The bytes that would be copied again from a target that is already there (more with
    // JobOptions::ResumeMargin).
    static constexpr std::int64_t ResumeMargin = 65536;
    // The bytes before the resume offset that must match the source's for a target to be taken
    // as a partial copy of it (fewer when fewer lie before it).
    static constexpr std::int64_t ResumeWindow = 65536;

    const std::string SourceName;
    const std::string TargetName;
    const JobOptions Options;

    // Why the job ended as it did. Read it in TransferFinished or after WaitFor has answered the
    // worker's end; its Restarted already in TransferStarted.
    const TransferDetail& Detail() const { return JobDetail; }
    // The way the blocks moved (decided at the first block). Read it where Detail() may be read.
    CopyWay Way() const { return Copier.Way(); }
    // Reads in flight when the source is read in pieces (CopyWay::Pieces), else 0. Read it where
    // Detail() may be read.
    int ReadsInFlight() const { return Copier.ReadsInFlight(); }

private:
    TDownloadThread(std::string sourceName, std::string targetName, std::int32_t blockSize,
                    std::int32_t speedLimit, std::int32_t compensation, TransferForm& form,
                    TimeSource& clock, JobOptions options);

    void Execute() override;
    void RunTransfer();
    bool OpenFiles();
    bool OpenSource(std::int64_t& totalSize);
    bool OpenLocalSource(const std::string& path, std::int64_t& totalSize);
    bool OpenServerSource(std::int64_t& totalSize);
    bool ServerRefused(const SmbAddress& address, const SmbLoginRequest& asked,
                       std::int64_t& totalSize);
    // SourceStatus as the source stands now, from its file or its server; false (failed) when
    // it cannot be told.
    bool SourceStatusNow();
    bool OpenReader();
    bool OpenTarget(std::int64_t& targetSize);
    bool PlaceCopy(std::int64_t totalSize, std::int64_t targetSize);
    bool FindResumePoint(std::int64_t targetSize, std::int64_t& position, bool& cut);
    bool WindowMatches(std::int64_t position, bool& matches);
    bool MakeRoom(std::int64_t totalSize, std::int64_t position);
    bool HashEarlierPart(std::int64_t position);
    TransferOutcome VerifyTarget(std::int64_t totalSize);
    void KeepSourceTime();
    TransferOutcome CopyBlocks();
    std::int64_t SkipHole(std::int64_t position, std::int64_t totalSize, std::int64_t& dataEnd);
    std::optional<TransferOutcome> CopyPass();
    bool SourceChanged();
    bool StartOver();
    void Pace(std::int64_t startMs);
    TransferOutcome EndOfCopy(std::int64_t totalSize);
    TransferOutcome EndOfData(int readError);
    TransferOutcome CloseFiles(TransferOutcome outcome);
    bool Fail(TransferReason reason, int error, const std::string& path);

    void NotifyStarted();
    void NotifyProgress();
    void NotifyFinished();

    TransferForm& Form;
    TimeSource& Clock;
    FileStream SourceFile;
    FileStream TargetFile;
    struct stat SourceStatus {};
    // The source's reads at an offset and its version now: the copy's on the way of pieces, the
    // check of a resume's window and of a change during the copy.
    std::shared_ptr<SourceReader> Reader;
    bool CreatedTarget = false;           // the target did not exist before this job opened it
    bool SparseSource = false;            // the source has holes, which the copy keeps
    bool ClearAtFinish = false;           // complete: the finish clears the counters first
    std::int64_t TargetHeld = 0;          // the target's size when the copy began
    std::unique_ptr<CopyHash> SourceHash; // with Verify: the source's bytes, in order
    BlockCopier Copier;
    RatePacer Pacer;
    TransferDetail JobDetail;
};
