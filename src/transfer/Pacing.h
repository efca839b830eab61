#pragma once

#include <cstdint>

// The sleep after one block that keeps the copy at `activeLimit` bytes per second: the block's
// target time (blockSize * 1000 / activeLimit, truncated) less the compensation and less the
// time the block really took. Zero or less means no sleep. 64-bit, so that no block size, limit
// or compensation overflows it. Only meaningful for activeLimit > 0.
std::int64_t PacingDelay(std::int32_t blockSize, std::int32_t activeLimit,
                         std::int32_t compensation, std::int64_t elapsedMs);
