#pragma once

#include <cstdint>
#include <sys/stat.h>

// Bytes of data (not holes) that the open file `fd` holds in [from, to), as SEEK_DATA and
// SEEK_HOLE tell; the whole stretch where the file system cannot tell.
std::int64_t DataBytes(int fd, std::int64_t from, std::int64_t to);

// Whether a file of this status has holes: it holds fewer blocks than its size needs.
bool IsSparse(const struct stat& status);

// Where the data that `fd` holds at or after `offset` begins (the file's `size` when only a hole
// is left), and where that data ends (the next hole). Both `offset` where the file system cannot
// tell holes. The file's position is left at `offset`.
struct DataRegion {
    std::int64_t Start = 0;
    std::int64_t End = 0;
};
DataRegion DataFrom(int fd, std::int64_t offset, std::int64_t size);

// Room on the disk that the file holds from `offset` on, a reservation beyond its end included:
// what is left of its allocated blocks once the data before `offset` is counted off.
std::int64_t AllocatedFrom(int fd, const struct stat& status, std::int64_t offset);
