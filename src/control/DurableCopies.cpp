#include "control/DurableCopies.h"

#include "platform/volumes/VolumeAsks.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// The copies whose data could not be put on the disk. A file system that keeps nothing to sync
// (EINVAL) or is read-only (EROFS) has its data where it will stay, as the job takes it.
QList<QueueEntry> SyncTargets(const QList<QueueEntry>& copies) {
    QList<QueueEntry> failed;
    for (const QueueEntry& copy : copies) {
        const int fd = ::open(copy.OutFile.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 || (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)) {
            failed.push_back(copy);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return failed;
}

} // namespace

void DurableCopies::Add(QueueEntry copy) {
    if (Copies.isEmpty()) {
        OldestSince = std::chrono::steady_clock::now();
    }
    Copies.push_back(std::move(copy));
}

bool DurableCopies::Due() const {
    return Copies.size() >= BatchFiles ||
           (!Copies.isEmpty() && std::chrono::steady_clock::now() - OldestSince >= BatchAge);
}

QList<QueueEntry> DurableCopies::MakeDurable(AskLimit limit) {
    QList<QueueEntry> copies = std::exchange(Copies, {});
    if (copies.isEmpty()) {
        return {};
    }
    const std::optional<QList<QueueEntry>> failed = AskWithin<QList<QueueEntry>>(
        VolumeOf(copies.front().OutFile), [copies] { return SyncTargets(copies); }, limit);
    return failed.value_or(copies);
}
