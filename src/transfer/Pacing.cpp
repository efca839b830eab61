#include "transfer/Pacing.h"

std::int64_t PacingDelay(std::int32_t blockSize, std::int32_t activeLimit,
                         std::int32_t compensation, std::int64_t elapsedMs) {
    const std::int64_t targetMs = std::int64_t{blockSize} * 1000 / activeLimit;
    return targetMs - compensation - elapsedMs;
}
