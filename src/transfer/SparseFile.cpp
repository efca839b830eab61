/*
 * Measures data and holes by hopping between SEEK_DATA and SEEK_HOLE, and compares them with the
 * blocks allocated. These seeks move the descriptor's position, and only DataFrom puts it back.
 * AllocatedFrom subtracts what DataBytes counts from the allocated total.
 */
#include "transfer/SparseFile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

std::int64_t DataBytes(int fd, std::int64_t from, std::int64_t to) {
    std::int64_t data = 0;
    std::int64_t at = from;
    // With data in [0, 4096) and [8192, 12288), the range 0 to 10000 gives 4096 + 1808 = 5904.
    while (at < to) {
        const off_t start = ::lseek(fd, at, SEEK_DATA);
        if (start < 0) {
            // ENXIO: only a hole from here on; anything else: the file system cannot tell.
            return errno == ENXIO ? data : data + (to - at);
        }
        if (start >= to) {
            break;
        }
        const off_t end = ::lseek(fd, start, SEEK_HOLE);
        if (end < 0) {
            return data + (to - start);
        }
        data += std::min<std::int64_t>(end, to) - start;
        at = end;
    }
    return data;
}

bool IsSparse(const struct stat& status) {
    // st_blocks counts units of 512 bytes, whatever the file system's block size.
    return static_cast<std::int64_t>(status.st_blocks) * 512 < status.st_size;
}

DataRegion DataFrom(int fd, std::int64_t offset, std::int64_t size) {
    DataRegion region{offset, size};
    const off_t start = ::lseek(fd, offset, SEEK_DATA);
    if (start < 0) {
        region.Start = errno == ENXIO ? size : offset;
    } else {
        region.Start = std::min<std::int64_t>(start, size);
        const off_t end = ::lseek(fd, region.Start, SEEK_HOLE);
        region.End = end < 0 ? size : std::min<std::int64_t>(end, size);
    }
    ::lseek(fd, offset, SEEK_SET);
    return region;
}

std::int64_t AllocatedFrom(int fd, const struct stat& status, std::int64_t offset) {
    const std::int64_t allocated = static_cast<std::int64_t>(status.st_blocks) * 512;
    const std::int64_t before = DataBytes(fd, 0, std::min<std::int64_t>(offset, status.st_size));
    // Data can outweigh its blocks, as in a compressed file, hence the floor of zero.
    return std::max<std::int64_t>(0, allocated - before);
}
