#pragma once

#include <cstdint>

// The sleep after one block that keeps the copy at `activeLimit` bytes per second: the block's
// target time (blockSize * 1000 / activeLimit, truncated) less the compensation and less the
// time the block really took. Zero or less means no sleep. 64-bit, so that no block size, limit
// or compensation overflows it. Only meaningful for activeLimit > 0.
std::int64_t PacingDelay(std::int32_t blockSize, std::int32_t activeLimit,
                         std::int32_t compensation, std::int64_t elapsedMs);

// A block's target time at a limit, in whole milliseconds (truncated). activeLimit > 0.
std::int64_t BlockTargetMs(std::int32_t blockSize, std::int32_t activeLimit);

// The pacing of one copy under one limit. It keeps account of the bytes paced since the limit was
// taken over and of the time they are due by, so that neither the truncation of a block's target
// time to whole milliseconds nor a sleep that oversleeps adds up from block to block: each block
// sleeps until the moment the bytes paced so far are due, less the compensation. A copy that
// falls behind that schedule by more than a block's target time (a slow share, a pause in the
// source) starts a new account at its next block instead of catching up in a burst, and then each
// block sleeps its target time less compensation and elapsed time, as PacingDelay says.
//
// No sleep is longer than the block's target time at the limit (rounded up to a whole
// millisecond), whatever the compensation.
class RatePacer final {
public:
    // A new limit is in force: the account starts again at the next block.
    void Restart() { Running = false; }

    // The delay after a block of `blockSize` bytes (the size asked for, not the bytes read) that
    // began at `startMs` and ended at `endMs`; zero or less means no sleep.
    std::int64_t BlockDone(std::int64_t startMs, std::int64_t endMs, std::int32_t blockSize,
                           std::int32_t activeLimit, std::int32_t compensation);

private:
    bool Running = false;
    std::int64_t BaseMs = 0;     // when the account began
    std::int64_t PacedBytes = 0; // bytes paced since then
};
