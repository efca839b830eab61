#pragma once

#include <cstdint>

// The block is what each read asks for, and the buffer the job holds.
//
// The floor keeps a read from asking for nothing (which would end the copy as if the source had
// ended) and the meter from dividing by zero; 16 bytes is the block that the smallest limit the
// window accepts (100 bytes per second) gives anyway. The ceiling bounds the buffers: at local
// disk speed the meter would otherwise double the block every second.
constexpr std::int32_t MinBlockSize = 16;
constexpr std::int32_t MaxBlockSize = 16 * 1024 * 1024;
constexpr std::int32_t DefaultBlockSize = 128 * 1024;

// Brings any block size (a stored value may be anything) into [MinBlockSize, MaxBlockSize].
std::int32_t ClampBlockSize(std::int64_t blockSize);

// The block a new job starts with: the block passed in, or with a limit in force (speedLimit > 0)
// about a sixth of a second's worth of bytes, quartered until it is less than three times the
// block passed in. Always within the floor and the ceiling.
std::int32_t InitialBlockSize(std::int32_t blockSize, std::int32_t speedLimit);
