// Opening a job's files and finding where the copy starts.
#include "transfer/Downloadthread.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool TDownloadThread::OpenFiles() {
    std::int64_t totalSize = 0;
    std::int64_t targetSize = 0;
    if (!OpenSource(totalSize) || !OpenTarget(targetSize)) {
        return false;
    }
    std::int64_t position = targetSize > ResumeMargin ? targetSize - ResumeMargin : 0;
    bool partial = true;
    if (position >= ResumeWindow && !IsPartialCopy(position, partial)) {
        return false;
    }
    if (!partial) {
        position = 0; // another file under the target's name, or an older source: start again
        JobDetail.Restarted = true;
    }
    const std::int64_t kept = position == 0 ? 0 : targetSize; // the target's bytes that stay
    if (!MakeRoom(totalSize, kept)) {
        return false;
    }
    if (position == 0 && targetSize != 0 && ::ftruncate(TargetFile.Descriptor(), 0) != 0) {
        return Fail(TransferReason::TargetOpen, errno, TargetName);
    }
    // Reserve the room where the file system can, beyond the target's end, so that its size
    // still tells how far the copy got. A file system that cannot is simply written.
    if (totalSize > kept &&
        ::fallocate(TargetFile.Descriptor(), FALLOC_FL_KEEP_SIZE, kept, totalSize - kept) != 0 &&
        errno == ENOSPC) {
        JobDetail.Needed = totalSize - kept;
        return Fail(TransferReason::NoRoom, ENOSPC, TargetName);
    }
    // A target that stood elsewhere would be written at the wrong offset.
    if (!SourceFile.Seek(position, TSeekOrigin::Begin)) {
        return Fail(TransferReason::SourceOpen, SourceFile.LastError(), SourceName);
    }
    if (!TargetFile.Seek(position, TSeekOrigin::Begin)) {
        return Fail(TransferReason::TargetOpen, TargetFile.LastError(), TargetName);
    }
    StartCounting(totalSize, position);
    NotifyStarted();
    return true;
}

// Only a regular file is a source: its type is asked before it is opened, so a FIFO or a device
// is never opened at all, and asked again of what opened, in case the name changed meanwhile.
bool TDownloadThread::OpenSource(std::int64_t& totalSize) {
    struct stat named {};
    if (::stat(SourceName.c_str(), &named) != 0) {
        return Fail(TransferReason::SourceOpen, errno, SourceName);
    }
    if (!S_ISREG(named.st_mode)) {
        return Fail(TransferReason::SourceNotFile, 0, SourceName);
    }
    struct stat opened {};
    if (!SourceFile.Open(SourceName, TFileMode::Read) || !SourceFile.Status(opened)) {
        return Fail(TransferReason::SourceOpen, SourceFile.LastError(), SourceName);
    }
    if (!S_ISREG(opened.st_mode)) {
        return Fail(TransferReason::SourceNotFile, 0, SourceName);
    }
    totalSize = opened.st_size;
    SourceStatus = opened;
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
    if (!TargetFile.Open(TargetName, TFileMode::Keep)) {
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
int ReadAt(int fd, char* buffer, std::int64_t size, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, buffer + done, static_cast<std::size_t>(size - done), offset + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENODATA;
        }
        done += n;
    }
    return 0;
}

} // namespace

// A target is continued only when the bytes just before the resume offset (the margin itself may
// be damaged and is copied again anyway) are the source's. A source shorter than that stretch
// (the target is longer than the source by more than the margin) cannot match.
bool TDownloadThread::IsPartialCopy(std::int64_t position, bool& partial) {
    const auto target = std::make_unique_for_overwrite<char[]>(ResumeWindow);
    const auto source = std::make_unique_for_overwrite<char[]>(ResumeWindow);
    const std::int64_t from = position - ResumeWindow;
    if (const int error = ReadAt(TargetFile.Descriptor(), target.get(), ResumeWindow, from)) {
        return Fail(TransferReason::TargetOpen, error, TargetName);
    }
    const int error = ReadAt(SourceFile.Descriptor(), source.get(), ResumeWindow, from);
    if (error != 0 && error != ENODATA) {
        return Fail(TransferReason::Read, error, SourceName);
    }
    partial = error == 0 &&
              std::memcmp(target.get(), source.get(), static_cast<std::size_t>(ResumeWindow)) == 0;
    return true;
}

// The bytes still to write must fit on the target's file system before the first is written.
bool TDownloadThread::MakeRoom(std::int64_t totalSize, std::int64_t kept) {
    struct stat target {};
    struct statvfs volume {};
    if (!TargetFile.Status(target) || !S_ISREG(target.st_mode) ||
        ::fstatvfs(TargetFile.Descriptor(), &volume) != 0) {
        return true; // nothing to tell: the writes will say it
    }
    const std::int64_t needed = std::max<std::int64_t>(0, totalSize - kept);
    std::int64_t free =
        static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
    if (kept == 0) {
        free += static_cast<std::int64_t>(target.st_blocks) * 512; // emptied before the copy
    }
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
