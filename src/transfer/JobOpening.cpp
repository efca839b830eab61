// Opening a job's files and finding where the copy starts.
#include "platform/MountType.h"
#include "transfer/DescriptorReader.h"
#include "transfer/Downloadthread.h"
#include "transfer/ReadPlan.h"
#include "transfer/ResumePoint.h"
#include "transfer/SparseFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool TDownloadThread::OpenFiles() {
    std::int64_t totalSize = 0;
    std::int64_t targetSize = 0;
    return OpenSource(totalSize) && OpenTarget(targetSize) && PlaceCopy(totalSize, targetSize);
}

// Finds where the copy starts, makes room for the rest, positions both files and tells the window.
bool TDownloadThread::PlaceCopy(std::int64_t totalSize, std::int64_t targetSize) {
    std::int64_t position = 0;
    bool cut = false; // the target's bytes from `position` on are dropped before the copy
    if (!FindResumePoint(targetSize, position, cut) || !MakeRoom(totalSize, position)) {
        return false;
    }
    if (cut && ::ftruncate(TargetFile.Descriptor(), position) != 0) {
        return Fail(TransferReason::TargetOpen, errno, TargetName);
    }
    // Reserve the room where the file system can, beyond the target's end, so that its size
    // still tells how far the copy got. A file system that cannot is simply written. A sparse
    // source gets none: the reservation would fill the holes the copy keeps.
    const std::int64_t end = cut ? position : targetSize;
    TargetHeld = end;
    if (totalSize > end && !SparseSource &&
        ::fallocate(TargetFile.Descriptor(), FALLOC_FL_KEEP_SIZE, end, totalSize - end) != 0 &&
        errno == ENOSPC) {
        JobDetail.Needed = totalSize - position;
        return Fail(TransferReason::NoRoom, ENOSPC, TargetName);
    }
    // A target that stood elsewhere would be written at the wrong offset. (A server's file has
    // no descriptor: its reads are at offsets.)
    if (SourceFile.IsOpen() && !SourceFile.Seek(position, SeekOrigin::Begin)) {
        return Fail(TransferReason::SourceOpen, SourceFile.LastError(), SourceName);
    }
    if (!TargetFile.Seek(position, SeekOrigin::Begin)) {
        return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
    }
    StartCounting(totalSize, position);
    NotifyStarted();
    return true;
}

// Only a regular file is a source: its type is asked before it is opened, so a FIFO or a device
// is never opened at all, and asked again of what opened, in case the name changed meanwhile.
bool TDownloadThread::OpenLocalSource(const std::string& path, std::int64_t& totalSize) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return Fail(TransferReason::SourceOpen, errno, SourceName);
    }
    if (!S_ISREG(named.st_mode)) {
        return Fail(TransferReason::SourceNotFile, 0, SourceName);
    }
    struct stat opened {};
    if (!SourceFile.Open(path, FileMode::Read) || !SourceFile.Status(opened)) {
        return Fail(TransferReason::SourceOpen, SourceFile.LastError(), SourceName);
    }
    if (!S_ISREG(opened.st_mode)) {
        return Fail(TransferReason::SourceNotFile, 0, SourceName);
    }
    totalSize = opened.st_size;
    SourceStatus = opened;
    SparseSource = IsSparse(opened);
    return OpenReader();
}

// A file on a network or FUSE file system is read in large pieces, several at once where its
// client serves reads in parallel: through the kernel's copy each piece of 64 KiB would cost a
// round trip to the server. A local file moves inside the kernel.
bool TDownloadThread::OpenReader() {
    const ReadPlan plan =
        Options.KernelCopy ? ReadPlan{} : ReadPlanFor(FileSystemTypeOf(SourceFile.Descriptor()));
    auto reader =
        std::make_shared<DescriptorReader>(SourceFile.Descriptor(), plan, Copier.SystemCalls());
    if (!reader->IsOpen()) {
        return Fail(TransferReason::SourceOpen, errno, SourceName);
    }
    Reader = std::move(reader);
    if (plan.InPieces) {
        Copier.ReadThrough(Reader);
    }
    return true;
}

// The target is opened without emptying it, locked against every other job (flock holds per open
// file description, so it also keeps apart two jobs of one process), and only then sized. The
// source itself under another name or through a link is refused before the target is opened, and
// once more after, in case a link appeared meanwhile.
bool TDownloadThread::OpenTarget(std::int64_t& targetSize) {
    const struct stat& source = SourceStatus;
    struct stat named {};
    const bool exists = ::stat(TargetName.c_str(), &named) == 0;
    if (exists && SameFile(named, source)) {
        return Fail(TransferReason::TargetIsSource, 0, TargetName);
    }
    CreatedTarget = !exists && errno == ENOENT;
    if (!TargetFile.Open(TargetName, FileMode::Keep)) {
        return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
    }
    struct stat opened {};
    if (!TargetFile.Status(opened)) {
        return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
    }
    if (SameFile(opened, source)) {
        return Fail(TransferReason::TargetIsSource, 0, TargetName);
    }
    // Only a regular file is locked (a device such as /dev/null is no copy of anything), and its
    // size is taken once the lock is held. A file system without flock (some network mounts)
    // gets the copy without the lock.
    if (S_ISREG(opened.st_mode)) {
        int locked = 0;
        do {
            locked = ::flock(TargetFile.Descriptor(), LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0 && errno == EWOULDBLOCK) {
            return Fail(TransferReason::TargetLocked, errno, TargetName);
        }
        if (!TargetFile.Status(opened)) {
            return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
        }
    }
    targetSize = S_ISREG(opened.st_mode) ? opened.st_size : 0;
    return true;
}

namespace {

// Reads exactly `size` bytes at `offset`; answers 0 or the error (ENODATA for a file that ends).
int ReadAt(SourceReader& file, char* buffer, std::int64_t size, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t n =
            file.ReadAt(offset + done, buffer + done, static_cast<std::size_t>(size - done));
        if (n <= 0) {
            return n < 0 ? static_cast<int>(-n) : ENODATA;
        }
        done += n;
    }
    return 0;
}

} // namespace

// A target is continued only from a point whose window of bytes before it is the source's: the
// bytes just before the target's end less the margin (the margin itself may be damaged and is
// copied again anyway), or, where those differ, bytes further back (see ResumeCandidates). Going
// on from further back drops the target's bytes from there on. When no window matches, the target
// is another file, or the copy of an older source, and is copied again from 0.
bool TDownloadThread::FindResumePoint(std::int64_t targetSize, std::int64_t& position, bool& cut) {
    if (Options.FromStart) {
        position = 0;
        cut = targetSize != 0;
        return true;
    }
    const std::int64_t margin = std::max(ResumeMargin, Options.ResumeMargin);
    const std::vector<std::int64_t> candidates = ResumeCandidates(targetSize, margin, ResumeWindow);
    for (const std::int64_t candidate : candidates) {
        bool matches = false;
        if (!WindowMatches(candidate, matches)) {
            return false;
        }
        if (matches) {
            position = candidate;
            cut = candidate != candidates.front();
            return true;
        }
    }
    position = 0;
    cut = targetSize != 0;
    JobDetail.Restarted = !candidates.empty();
    return true;
}

// Whether the window of bytes before `position` (all of them, when fewer lie there) is the
// source's. A source shorter than that stretch cannot match.
bool TDownloadThread::WindowMatches(std::int64_t position, bool& matches) {
    const std::int64_t size = std::min(position, ResumeWindow);
    const auto target = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
    const auto source = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
    const std::int64_t from = position - size;
    DescriptorReader targetReader(TargetFile.Descriptor(), {}, Copier.SystemCalls());
    if (const int error = ReadAt(targetReader, target.get(), size, from)) {
        return Fail(TransferReason::TargetOpen, error, TargetName);
    }
    const int error = ReadAt(*Reader, source.get(), size, from);
    if (error != 0 && error != ENODATA) {
        return Fail(TransferReason::Read, error, SourceName);
    }
    matches =
        error == 0 && std::memcmp(target.get(), source.get(), static_cast<std::size_t>(size)) == 0;
    return true;
}

// The bytes still to write must fit on the target's file system before the first is written.
// What the target itself holds from the resume offset on (a reservation made by an earlier run
// included) is rewritten or dropped, so it counts as room.
bool TDownloadThread::MakeRoom(std::int64_t totalSize, std::int64_t position) {
    struct stat target {};
    struct statvfs volume {};
    if (!TargetFile.Status(target) || !S_ISREG(target.st_mode) ||
        ::fstatvfs(TargetFile.Descriptor(), &volume) != 0) {
        return true; // nothing to tell: the writes will say it
    }
    // A sparse source needs room only for its data.
    const std::int64_t needed = SparseSource
                                    ? DataBytes(SourceFile.Descriptor(), position, totalSize)
                                    : std::max<std::int64_t>(0, totalSize - position);
    const std::int64_t free =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize) +
        AllocatedFrom(TargetFile.Descriptor(), target, position);
    if (needed > free) {
        JobDetail.Needed = needed;
        JobDetail.Free = free;
        Fail(TransferReason::NoRoom, ENOSPC, TargetName);
        if (CreatedTarget) {
            ::unlink(TargetName.c_str()); // nothing was there, and nothing is left
        }
        return false;
    }
    return true;
}
