// A job's copy loop: one block per pass, paced to the limit in force.
#include "transfer/DescriptorReader.h"
#include "transfer/Downloadthread.h"
#include "transfer/SparseFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

TransferOutcome TDownloadThread::CopyBlocks() {
    for (;;) {
        if (const std::optional<TransferOutcome> outcome = CopyPass()) {
            return *outcome;
        }
        if (!StartOver()) {
            return JobDetail.Reason == TransferReason::NoRoom ? TransferOutcome::WriteError
                                                              : TransferOutcome::ReadError;
        }
    }
}

// One pass from the position the opening found to the end of the data; nothing when the source
// changed while it was copied and the copy starts over.
std::optional<TransferOutcome> TDownloadThread::CopyPass() {
    TransferSample counters = Sample();
    std::int64_t position = counters.Position;
    if (SourceHash && !HashEarlierPart(position)) {
        return CloseFiles(StopRequested() ? TransferOutcome::Paused : TransferOutcome::ReadError);
    }
    for (;;) {
        if (StopRequested()) {
            return CloseFiles(TransferOutcome::Paused);
        }
        const bool paced = TakeOverLimit(Pacer);
        const std::int64_t startMs = paced ? Clock.NowMs() : 0;
        std::int64_t blockSize = SwapPendingBlock();
        if (SparseSource && position >= TargetHeld) {
            std::int64_t dataEnd = 0;
            if (const std::int64_t hole = SkipHole(position, counters.TotalSize, dataEnd)) {
                position += hole;
                NotifyProgress();
                continue;
            }
            // A block ends where the next hole begins, so that the hole stays one.
            if (dataEnd > position) {
                blockSize = std::min(blockSize, dataEnd - position);
            }
        }
        const BlockMove move =
            Copier.ReadsInPieces()
                ? Copier.MoveFrom(position, TargetFile.Descriptor(), blockSize, paced)
                : Copier.Move(SourceFile.Descriptor(), TargetFile.Descriptor(), blockSize,
                              position < counters.TotalSize);
        if (move.Stopped) {
            return CloseFiles(TransferOutcome::Paused);
        }
        if (move.Bytes == 0 && !move.WriteFailed) {
            if (move.Error != 0) {
                return EndOfData(move.Error);
            }
            if (SourceChanged()) {
                return std::nullopt;
            }
            return position == counters.TotalSize ? EndOfCopy(position) : EndOfData(0);
        }
        CountCopied(move.Bytes);
        position += move.Bytes;
        if (move.WriteFailed) {
            Fail(TransferReason::Write, move.Error, TargetName);
            return TransferOutcome::WriteError;
        }
        NotifyProgress();
        if (move.Error != 0) {
            return EndOfData(move.Error); // the read failed after part of the block
        }
        if (paced) {
            Pace(startMs);
        }
    }
}

// A hole of a sparse source at `position`, beyond what the target held, is passed over in both
// files, counted as copied and hashed as the zeros it reads as; answers its length (0 when data
// begins here, and then `dataEnd` is where that data ends).
std::int64_t TDownloadThread::SkipHole(std::int64_t position, std::int64_t totalSize,
                                       std::int64_t& dataEnd) {
    const DataRegion region = DataFrom(SourceFile.Descriptor(), position, totalSize);
    dataEnd = region.End;
    const std::int64_t hole = region.Start - position;
    if (hole <= 0 || !SourceFile.Seek(region.Start, SeekOrigin::Begin) ||
        !TargetFile.Seek(region.Start, SeekOrigin::Begin)) {
        SourceFile.Seek(position, SeekOrigin::Begin);
        TargetFile.Seek(position, SeekOrigin::Begin);
        return 0;
    }
    if (SourceHash) {
        static const char zeros[64 * 1024] = {};
        for (std::int64_t left = hole; left > 0; left -= std::int64_t{sizeof zeros}) {
            SourceHash->Observe(
                zeros, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof zeros)));
        }
    }
    CountCopied(hole);
    return hole;
}

// Whether the source is another version than the one opened: its size or times differ. A copy
// made meanwhile is of no single version.
bool TDownloadThread::SourceChanged() {
    SourceVersion now;
    if (Reader->Version(now) != 0) {
        return false; // nothing to tell; the reads have said what they could
    }
    return !(now == VersionOf(SourceStatus));
}

// The source changed during the copy: the copy goes on from where the next start would, checked
// against the new version, and the window hears of it as of a new start. A source that changes
// again (a recording still being written) is left as a read error, or the job would copy it for
// ever.
bool TDownloadThread::StartOver() {
    if (JobDetail.ChangedDuringCopy) {
        return Fail(TransferReason::SourceChanging, 0, SourceName);
    }
    JobDetail.ChangedDuringCopy = true;
    JobDetail.Restarted = false;
    struct stat target {};
    if (!SourceStatusNow()) {
        return false;
    }
    if (!TargetFile.Status(target)) {
        return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
    }
    if (SourceHash) {
        SourceHash->Reset();
    }
    SparseSource = IsSparse(SourceStatus);
    return PlaceCopy(SourceStatus.st_size, S_ISREG(target.st_mode) ? target.st_size : 0);
}

void TDownloadThread::Pace(std::int64_t startMs) {
    const std::int64_t delay = NextDelay(Pacer, startMs, Clock.NowMs());
    if (delay > 0) {
        Clock.SleepMs(delay);
    }
}

// The source has ended where it should: the copy is cut to the source's size (bytes a longer
// target held beyond it are not the source's), keeps the source's time and, with Verify, is read
// back from the disk and compared before it counts as complete.
TransferOutcome TDownloadThread::EndOfCopy(std::int64_t totalSize) {
    struct stat target {};
    if (TargetFile.Status(target) && S_ISREG(target.st_mode) && target.st_size != totalSize &&
        ::ftruncate(TargetFile.Descriptor(), totalSize) != 0) {
        Fail(TransferReason::Write, errno, TargetName);
        return TransferOutcome::WriteError;
    }
    if (SourceHash) {
        if (const TransferOutcome verified = VerifyTarget(totalSize);
            verified != TransferOutcome::Completed) {
            return verified;
        }
    }
    KeepSourceTime();
    // A power cut must not leave a short file that the queue counts as done: the data is on the
    // disk before the window hears of the completion (with Verify it is already), unless the
    // creator waits for it itself.
    if (!SourceHash && Options.SyncLater) {
        ::sync_file_range(TargetFile.Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
    } else if (!SourceHash && Copier.SystemCalls().SyncData(TargetFile.Descriptor()) != 0 &&
               errno != EINVAL && errno != EROFS) {
        Fail(TransferReason::Write, errno, TargetName);
        return TransferOutcome::WriteError;
    }
    return EndOfData(0);
}

TransferOutcome TDownloadThread::EndOfData(int readError) {
    if (CloseFiles(TransferOutcome::Completed) != TransferOutcome::Completed) {
        return TransferOutcome::WriteError;
    }
    // Only a read that found the end at the source's size completes the copy: a read that failed
    // there may have missed bytes that a source grown meanwhile holds.
    if (readError != 0 || !ReachedTotal()) {
        JobDetail.Reason = readError != 0 ? TransferReason::Read : TransferReason::SizeChanged;
        JobDetail.Error = readError;
        JobDetail.Path = SourceName;
        return TransferOutcome::ReadError;
    }
    // The counters go back to 0 in the finish, on the UI thread, once a progress still posted
    // has shown the last block: a round trip of its own would cost a small file a third of its
    // hand-offs.
    ClearAtFinish = true;
    return TransferOutcome::Completed;
}

// Closes both files. The target must close cleanly (a network file system reports a failed
// write only here): if it does not, the outcome is WriteError whatever it would have been.
TransferOutcome TDownloadThread::CloseFiles(TransferOutcome outcome) {
    Reader.reset();
    SourceFile.Close();
    if (!TargetFile.Close()) {
        JobDetail.Reason = TransferReason::Write;
        JobDetail.Error = TargetFile.LastError();
        JobDetail.Path = TargetName;
        return TransferOutcome::WriteError;
    }
    return outcome;
}

// The copy's earlier part came from another run: hash it again from the source, so that verify
// compares the whole file. It is read block by block and paced as the copy is, so that a resume
// keeps the speed limit on the share from its first second.
bool TDownloadThread::HashEarlierPart(std::int64_t position) {
    CountChecked(0, 0);
    std::int64_t done = 0;
    while (done < position) {
        if (StopRequested()) {
            return false;
        }
        const bool paced = TakeOverLimit(Pacer);
        const std::int64_t startMs = paced ? Clock.NowMs() : 0;
        const std::int64_t size = std::min<std::int64_t>(SwapPendingBlock(), position - done);
        const int error = HashRange(*Reader, done, size, *SourceHash,
                                    [this](std::int64_t) { return !StopRequested(); });
        if (error == ECANCELED) {
            return false;
        }
        if (error != 0) {
            return Fail(TransferReason::Read, error, SourceName);
        }
        done += size;
        CountChecked(size, done);
        if (paced) {
            Pace(startMs);
        }
    }
    CountChecked(0, -1);
    return true;
}

// The target as it is on the disk, not its pages in the cache: flushed, dropped from the cache,
// then read back and hashed. A stop meanwhile pauses the job; the next start verifies again.
TransferOutcome TDownloadThread::VerifyTarget(std::int64_t totalSize) {
    const int fd = TargetFile.Descriptor();
    CountVerified(0);
    if (Copier.SystemCalls().SyncData(fd) != 0 && errno != EINVAL) {
        Fail(TransferReason::Write, errno, TargetName);
        return TransferOutcome::WriteError;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    CopyHash target;
    DescriptorReader targetReader(fd, {}, Copier.SystemCalls());
    const int error = HashRange(targetReader, 0, totalSize, target, [this](std::int64_t done) {
        CountVerified(done);
        return !StopRequested();
    });
    if (error == ECANCELED) {
        return CloseFiles(TransferOutcome::Paused);
    }
    if (error != 0 && error != ENODATA) {
        Fail(TransferReason::Read, error, TargetName);
        return TransferOutcome::ReadError;
    }
    if (error == ENODATA || !(target.Digest() == SourceHash->Digest())) {
        Fail(TransferReason::CopyDiffers, 0, TargetName);
        return TransferOutcome::ReadError;
    }
    return TransferOutcome::Completed;
}

// As robocopy and rsync -t do: the copy keeps the source's modification time.
void TDownloadThread::KeepSourceTime() {
    const struct timespec times[2] = {{0, UTIME_OMIT}, SourceStatus.st_mtim};
    ::futimens(TargetFile.Descriptor(), times);
}
