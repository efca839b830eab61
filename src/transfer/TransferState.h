#pragma once

#include "transfer/BlockSize.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

// A block buffer; its size is kept beside it (BlockSize, PendingSize).
using TBlockBuffer = std::unique_ptr<char[]>;
TBlockBuffer AllocateBlock(std::int32_t size);

// What a transfer job's worker and the window's once-a-second tick share, and the speed meter that
// the tick runs on it. Every field below is read and written with StateLock held, by both sides.
// Two exceptions, both safe because the worker then waits for the window: the window may read
// TotalSize and Position without the lock inside the job's notifications.
//
// The tick, on the UI thread, while the window's Downloading is set:
//
//     std::lock_guard lock(job.StateLock);
//     if (SpeedLimit != job.ActiveLimit)
//         job.RequestedLimit = SpeedLimit;        // the worker takes it over before its next block
//     const std::int64_t speed = job.MeasureSpeed();
//     BlockSize = job.BlockSize;                  // keep the tuned values for the next job
//     SpeedCompensation = job.Compensation;
//     ... show job.Position, job.TotalSize, speed ...
//
// Counts of bytes (TickBytes, History, AverageSpeed) are 64-bit: a local copy moves more than
// 2 GiB in one tick.
class TTransferState {
public:
    static constexpr int HistorySlots = 20;

    TTransferState() = default;
    TTransferState(const TTransferState&) = delete;
    TTransferState& operator=(const TTransferState&) = delete;

    std::mutex StateLock;

    std::int32_t RequestedLimit = 0; // posted by the tick; bytes per second, 0 or less: none
    std::int32_t ActiveLimit = 0;    // the limit in force for the worker
    TBlockBuffer PendingBuffer;      // a block of another size, swapped in before the next read
    std::int32_t PendingSize = 0;    // the size of PendingBuffer
    std::int32_t BlockSize = DefaultBlockSize;        // bytes asked for in each read
    std::int64_t TickBytes = 0;                       // bytes copied since the last tick
    std::int64_t Position = 0;                        // next byte to copy, in both files
    std::int64_t TotalSize = 0;                       // the source's size, taken when it is opened
    std::array<std::int64_t, HistorySlots> History{}; // bytes per tick, the newest first
    std::int64_t AverageSpeed = 0; // mean of History; 0: refill History at the next tick
    std::int32_t Compensation = 0; // milliseconds taken off every pacing delay
    std::int32_t LastDelay = 0;    // the last pacing delay computed, in milliseconds

    // The tick's measurement, StateLock held: moves TickBytes into History, retunes the block so
    // that a tick carries 4 to 8 blocks, nudges Compensation toward the limit in force, and
    // answers the new AverageSpeed (bytes per tick, that is per second).
    std::int64_t MeasureSpeed();

    // Replaces any waiting block by one of `size` bytes, brought within the block's floor and
    // ceiling; prepares none when that is the block in force. StateLock held.
    void PreparePendingBlock(std::int64_t size);
};
