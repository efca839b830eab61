/*
 * Reads an open file at given offsets through its own duplicate of the descriptor and tells the
 * file's version, so that a caller can compare two versions to notice a change.
 */
#include "transfer/DescriptorReader.h"

#include "transfer/BlockCopier.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool SourceVersion::operator==(const SourceVersion& other) const {
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // The status change time counts too, because a program can set the modification time back but
    // not this one.
    return Size == other.Size && same(Modified, other.Modified) && same(Changed, other.Changed);
}

SourceVersion VersionOf(const struct stat& status) {
    return {status.st_size, status.st_mtim, status.st_ctim};
}

DescriptorReader::DescriptorReader(int fd, ReadPlan plan, CopyCalls& calls)
    : Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)), Chosen(plan), Calls(calls) {
    if (Fd >= 0 && plan.InPieces) {
        // Larger read-ahead where the kernel reads ahead for us at all.
        ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

DescriptorReader::~DescriptorReader() {
    if (Fd >= 0) {
        ::close(Fd);
    }
}

int DescriptorReader::Version(SourceVersion& version) {
    struct stat status {};
    if (::fstat(Fd, &status) != 0) {
        return errno;
    }
    version = VersionOf(status);
    return 0;
}

std::int64_t DescriptorReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    for (;;) {
        // A duplicate shares its file position with the original, so each read names its offset
        // and leaves that position alone. A short count is returned as it is.
        const ssize_t n = Calls.ReadAt(Fd, buffer, count, offset);
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}
