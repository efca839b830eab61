#pragma once

#include <cstdint>
#include <sys/stat.h>

// Bytes of data (not holes) that the open file `fd` holds in [from, to), as SEEK_DATA and
// SEEK_HOLE tell; the whole stretch where the file system cannot tell.
std::int64_t DataBytes(int fd, std::int64_t from, std::int64_t to);

// Room on the disk that the file holds from `offset` on, a reservation beyond its end included:
// what is left of its allocated blocks once the data before `offset` is counted off.
std::int64_t AllocatedFrom(int fd, const struct stat& status, std::int64_t offset);
