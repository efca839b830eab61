#pragma once

#include "transfer/BlockSize.h"
#include "transfer/Pacing.h"

#include <array>
#include <cstdint>
#include <mutex>

// The shared counters of a transfer job, as one consistent copy.
//
// Counts of bytes are 64-bit: a local copy moves more than 2 GiB in one tick.
struct TransferSample {
    std::int64_t Position = 0;     // next byte to copy, in both files
    std::int64_t TotalSize = 0;    // the source's size, taken when it is opened
    std::int64_t TickBytes = 0;    // bytes copied since the last tick
    std::int64_t AverageSpeed = 0; // bytes per tick (per second); 0: the next tick refills it
    std::int32_t BlockSize = DefaultBlockSize; // bytes asked for in each read
    std::int32_t PendingSize = 0;    // a block of another size waiting for the next read; 0: none
    std::int32_t ActiveLimit = 0;    // the limit in force for the worker; bytes per second
    std::int32_t RequestedLimit = 0; // posted by the tick; 0 or less: no limit
    std::int32_t Compensation = 0;   // milliseconds taken off every pacing delay
    std::int32_t LastDelay = 0;      // the last pacing delay computed, in milliseconds
    bool Verifying = false;          // the copy is complete and being read back from the disk
    std::int64_t VerifiedBytes = 0;  // bytes of the target read back and compared so far
    // With verify, on a resume: the source's bytes before Position are read and hashed again, and
    // CheckedBytes of them are done. They count in TickBytes, paced as the copy.
    bool CheckingStart = false;
    std::int64_t CheckedBytes = 0;
};

// What a transfer job's worker and the window's once-a-second tick share, and the speed meter that
// the tick runs on it. Every member takes the state's lock itself; no caller ever holds it.
//
// The tick, on the UI thread, while a copy runs:
//
//     const TransferSample now = job.Exchange(SpeedLimit);
//     BlockSize = now.BlockSize;                  // keep the tuned values for the next job
//     SpeedCompensation = now.Compensation;
//     ... show now.Position, now.TotalSize, now.AverageSpeed ...
//
// Anything else that only shows the counters (a notification, the queue's save) takes Sample().
class TransferState {
public:
    static constexpr int HistorySlots = 20;

    TransferState() = default;
    TransferState(std::int32_t blockSize, std::int32_t speedLimit, std::int32_t compensation);
    TransferState(const TransferState&) = delete;
    TransferState& operator=(const TransferState&) = delete;

    // The counters as they stand, without measuring.
    TransferSample Sample() const;

    // The tick's exchange: posts `speedLimit` when it is not the limit in force (the worker takes
    // it over before its next block), then measures: moves the tick's bytes into the history,
    // retunes the block so that a tick carries 4 to 8 blocks, nudges the compensation toward the
    // limit in force. Answers the counters after it; AverageSpeed is the speed to show.
    //
    // The compensation moves by one millisecond only for a tick that missed the limit by a whole
    // block or more: the limit's block is a truncated sixth of it, so a tick of six blocks falls a
    // few bytes short and one of seven runs over by nearly a block, and counting either as a miss
    // would pull the rate to six and a half blocks a second. Under a limit it is kept within plus
    // or minus the block's target time, beyond which it could only stretch or cancel every sleep.
    TransferSample Exchange(std::int32_t speedLimit);

    // For tests: sets every counter as a running copy would have left it between two ticks. An
    // AverageSpeed other than 0 fills the history with it.
    void Preset(const TransferSample& values);

    // For tests: while the lock answered is held, the worker stops at its next take-over of the
    // limit, before its next block. Sample() and Exchange() go on meanwhile.
    [[nodiscard]] std::unique_lock<std::mutex> HoldWorker();

protected:
    // The worker's side.
    void StartCounting(std::int64_t totalSize, std::int64_t position);
    // Takes over a limit that the tick has posted (and restarts the pacer's account for it);
    // answers whether a limit is in force.
    bool TakeOverLimit(RatePacer& pacer);
    // Puts a waiting block size in force; answers the block size in force.
    std::int32_t SwapPendingBlock();
    void CountCopied(std::int64_t bytes);
    // The sleep after a paced block that ran from `startMs` to `endMs`, recorded as LastDelay. The
    // compensation is first brought within plus or minus the block's target time.
    std::int64_t NextDelay(RatePacer& pacer, std::int64_t startMs, std::int64_t endMs);
    // At the end of the data: whether the position reached the size.
    bool ReachedTotal() const;
    // After a complete copy: the counters back to 0 for the last sampling.
    void ClearCounters();
    void CountVerified(std::int64_t bytes);
    // `bytes` more of the earlier part hashed again, `done` in all; with `done` of -1 the check is
    // over.
    void CountChecked(std::int64_t bytes, std::int64_t done);

private:
    // Replaces any waiting block size by `size`, brought within the block's floor and ceiling;
    // prepares none when that is the block in force. The worker takes it before its next read.
    void PreparePendingBlockLocked(std::int64_t size);
    void BoundCompensationLocked();
    TransferSample SampleLocked() const;
    // Calls `each(field, shown)` for every counter the state keeps and the sample shows, so that
    // taking a sample and presetting one go over the same counters.
    template <typename StateT, typename SampleT, typename Each>
    static void PairCounters(StateT& state, SampleT& sample, Each each);

    mutable std::mutex StateLock;
    std::mutex WorkerGate; // passed by the worker before each block; see HoldWorker

    std::int32_t RequestedLimit = 0;
    std::int32_t ActiveLimit = 0;
    std::int32_t PendingSize = 0; // 0: no block waits
    std::int32_t BlockSize = DefaultBlockSize;
    std::int64_t TickBytes = 0;
    std::int64_t Position = 0;
    std::int64_t TotalSize = 0;
    std::array<std::int64_t, HistorySlots> History{}; // bytes per tick, the newest first
    std::int64_t AverageSpeed = 0;
    std::int32_t Compensation = 0;
    std::int32_t LastDelay = 0;
    bool Verifying = false;
    std::int64_t VerifiedBytes = 0;
    bool CheckingStart = false;
    std::int64_t CheckedBytes = 0;
};
