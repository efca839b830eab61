/*
 * Keeps block sizes within bounds and picks a job's first one from its speed limit.
 */
#include "transfer/BlockSize.h"

#include <algorithm>

std::int32_t ClampBlockSize(std::int64_t blockSize) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(blockSize, MinBlockSize, MaxBlockSize));
}

std::int32_t InitialBlockSize(std::int32_t blockSize, std::int32_t speedLimit) {
    const std::int32_t passed = ClampBlockSize(blockSize);
    if (speedLimit <= 0) {
        return passed;
    }
    std::int32_t sixth = speedLimit / 6;
    // With a 131072-byte block and a limit of 6000000, 1000000 is quartered once to 250000.
    while (sixth / passed > 2) {
        sixth >>= 2;
    }
    return ClampBlockSize(sixth);
}
