#pragma once

#include <cstdint>

// What one tick takes from the job for the display.
struct TransferSample {
    std::int64_t Position = 0;
    std::int64_t TotalSize = 0;
    std::int64_t Speed = 0; // bytes per tick, that is per second
    std::int32_t BlockSize = 0;
};
