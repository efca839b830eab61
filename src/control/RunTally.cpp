/*
 * Keeps the counts of a queue run as its jobs report progress. JobStarted sets the position from
 * which ReachedPosition counts bytes, and FileCopied closes that count. Failed files are held both
 * in a list, for their reasons, and in a set, for lookup by target; the two must change together.
 */
#include "control/RunTally.h"

#include "queue/QueueModel.h"

#include <algorithm>
#include <utility>

std::optional<std::int64_t> RunTally::MeanSpeed() const {
    if (Ticks <= 0 || Bytes <= 0) {
        return std::nullopt;
    }
    return Bytes / Ticks;
}

void RunTally::JobStarted(std::int64_t position, std::int64_t total) {
    Seen = position;
    Total = total;
}

void RunTally::ReachedPosition(std::int64_t position) {
    // Started at 100, a report of 150 adds 50; a later 0 adds nothing.
    if (Seen && position > *Seen) {
        Bytes += position - *Seen;
        Seen = position;
    }
}

void RunTally::FileCopied(const QByteArray& target) {
    if (FailedTargets.remove(target)) {
        std::erase_if(FailedFiles,
                      [&](const FailedFile& failed) { return failed.Target == target; });
    }
    // Must come before the reset: without Seen, the file's last bytes would not count.
    ReachedPosition(Total);
    Seen.reset();
    Completed += Total;
    ++Copied;
}

void RunTally::CopyNotKept(std::int64_t size) {
    const std::int64_t bytes = std::max<std::int64_t>(size, 0);
    Copied = std::max(Copied - 1, 0);
    Completed = std::max<std::int64_t>(Completed - bytes, 0);
    Bytes = std::max<std::int64_t>(Bytes - bytes, 0);
}

void RunTally::FileFailed(FailedFile file) {
    if (FailedTargets.contains(file.Target)) {
        std::erase_if(FailedFiles,
                      [&](const FailedFile& failed) { return failed.Target == file.Target; });
    }
    FailedTargets.insert(file.Target);
    FailedFiles.push_back(std::move(file));
}

std::optional<int> RunTally::FirstUntried(const QueueModel& queue) const {
    for (int row = 0; row < queue.Count(); ++row) {
        if (!FailedInRun(queue.At(row).OutFile)) {
            return row;
        }
    }
    return std::nullopt;
}
