#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QueueModel;

// A file of this run that failed and was passed over, with why.
struct FailedFile {
    QByteArray Source;
    QByteArray Target;
    QString Reason;
};

// What this run of the queue has done: the files copied, the bytes moved and the seconds spent
// copying (counted by the tick), and the files that failed and were moved to the end of the queue.
// A run lasts until the queue is done; the next one starts from nothing, so its failed files are
// tried again.
class RunTally {
public:
    std::int32_t FilesCopied() const { return Copied; }
    std::int64_t BytesCopied() const { return Bytes; }
    std::int64_t Seconds() const { return Ticks; }
    const std::vector<FailedFile>& Failed() const { return FailedFiles; }
    // The sizes of the files this run completed.
    std::int64_t BytesCompleted() const { return Completed; }

    // The bytes copied in this run over its time; none before a second of copying or a byte.
    std::optional<std::int64_t> MeanSpeed() const;

    // A job has been made: until it reports its start it has copied nothing.
    void JobMade() { Seen.reset(); }
    // The job copies the `total` bytes of its file from `position` on: what it moves from there
    // counts.
    void JobStarted(std::int64_t position, std::int64_t total);
    // The job has got to `position`; nothing counts twice, whatever the counters say meanwhile
    // (a finished job's are back at 0).
    void ReachedPosition(std::int64_t position);
    void TickCounted() { ++Ticks; }
    // The job's file, writing `target`, is complete: the rest of it counts too, and a file tried
    // again after it failed in this run has not failed after all.
    void FileCopied(const QByteArray& target);
    // A copy counted as complete that the disk did not take is queued to be copied again: it
    // counts once, with its bytes, when that copy completes.
    void CopyNotKept(std::int64_t size);
    // A file that failed again in this run (tried once more by the user) counts once, with its
    // latest reason.
    void FileFailed(FailedFile file);
    // Whether the entry writing `target` failed in this run: it is not tried again in it.
    bool FailedInRun(const QByteArray& target) const { return FailedTargets.contains(target); }
    // The first row of `queue` not failed in this run; none when there is none.
    std::optional<int> FirstUntried(const QueueModel& queue) const;

    void Reset() { *this = RunTally(); }

private:
    std::int32_t Copied = 0;
    std::int64_t Bytes = 0;
    std::int64_t Ticks = 0;
    std::optional<std::int64_t> Seen; // the furthest position of the job under way
    std::int64_t Total = 0;
    std::int64_t Completed = 0;
    std::vector<FailedFile> FailedFiles;
    QSet<QByteArray> FailedTargets;
};
