#include "transfer/Pacing.h"

#include <algorithm>

std::int64_t BlockTargetMs(std::int32_t blockSize, std::int32_t activeLimit) {
    return std::int64_t{blockSize} * 1000 / activeLimit;
}

std::int64_t PacingDelay(std::int32_t blockSize, std::int32_t activeLimit,
                         std::int32_t compensation, std::int64_t elapsedMs) {
    return BlockTargetMs(blockSize, activeLimit) - compensation - elapsedMs;
}

std::int64_t RatePacer::BlockDone(std::int64_t startMs, std::int64_t endMs, std::int32_t blockSize,
                                  std::int32_t activeLimit, std::int32_t compensation) {
    const std::int64_t targetMs = BlockTargetMs(blockSize, activeLimit);
    const std::int64_t dueMs = BaseMs + PacedBytes * 1000 / activeLimit;
    if (!Running || startMs - (dueMs - compensation) > targetMs) {
        Running = true;
        BaseMs = startMs;
        PacedBytes = 0;
    }
    PacedBytes += blockSize;
    const std::int64_t delay = BaseMs + PacedBytes * 1000 / activeLimit - endMs - compensation;
    // The bound is the target time rounded up: truncated, it would cut a little off every sleep
    // of a copy on schedule, and those bits would add up again.
    const std::int64_t longestMs = (std::int64_t{blockSize} * 1000 + activeLimit - 1) / activeLimit;
    return std::min(delay, longestMs);
}
