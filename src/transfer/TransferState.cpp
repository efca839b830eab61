/*
 * Counts a transfer's bytes and turns them, tick by tick, into an average speed, a block size and
 * a pacing correction. Exchange posts a limit and may leave a block size waiting; the worker puts
 * these in force through TakeOverLimit and SwapPendingBlock, then reports its bytes with
 * CountCopied or CountChecked. StateLock guards the counters on both sides. Methods ending in
 * Locked expect the caller to hold it, since the mutex is not recursive.
 */
#include "transfer/TransferState.h"

#include "transfer/BlockSize.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

using Int32Limits = std::numeric_limits<std::int32_t>;

// Values outside the 32-bit range stop at its ends instead of wrapping: 3,000,000,000 becomes
// 2,147,483,647.
std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, Int32Limits::min(), Int32Limits::max()));
}

std::int32_t Nudged(std::int32_t compensation, int step) {
    return Saturated(std::int64_t{compensation} + step);
}

} // namespace

TransferState::TransferState(std::int32_t blockSize, std::int32_t speedLimit,
                             std::int32_t compensation)
    : RequestedLimit(speedLimit), ActiveLimit(speedLimit), BlockSize(blockSize),
      Compensation(compensation) {}

// The caller's lambda decides the direction of the copy; a counter left out here would be neither
// sampled nor preset.
template <typename StateT, typename SampleT, typename Each>
void TransferState::PairCounters(StateT& state, SampleT& sample, Each each) {
    each(state.Position, sample.Position);
    each(state.TotalSize, sample.TotalSize);
    each(state.TickBytes, sample.TickBytes);
    each(state.AverageSpeed, sample.AverageSpeed);
    each(state.BlockSize, sample.BlockSize);
    each(state.PendingSize, sample.PendingSize);
    each(state.ActiveLimit, sample.ActiveLimit);
    each(state.RequestedLimit, sample.RequestedLimit);
    each(state.Compensation, sample.Compensation);
    each(state.LastDelay, sample.LastDelay);
    each(state.Verifying, sample.Verifying);
    each(state.VerifiedBytes, sample.VerifiedBytes);
    each(state.CheckingStart, sample.CheckingStart);
    each(state.CheckedBytes, sample.CheckedBytes);
}

TransferSample TransferState::Sample() const {
    std::lock_guard lock(StateLock);
    return SampleLocked();
}

TransferSample TransferState::SampleLocked() const {
    TransferSample sample;
    PairCounters(*this, sample, [](const auto& field, auto& shown) { shown = field; });
    return sample;
}

void TransferState::Preset(const TransferSample& values) {
    std::lock_guard lock(StateLock);
    PairCounters(*this, values, [](auto& field, const auto& value) { field = value; });
    History.fill(values.AverageSpeed);
}

std::unique_lock<std::mutex> TransferState::HoldWorker() {
    return std::unique_lock(WorkerGate);
}

// Clamping comes before the comparison, so a block already at its ceiling that is asked to double
// leaves nothing waiting.
void TransferState::PreparePendingBlockLocked(std::int64_t size) {
    const std::int32_t pendingSize = ClampBlockSize(size);
    PendingSize = pendingSize == BlockSize ? 0 : pendingSize;
}

TransferSample TransferState::Exchange(std::int32_t speedLimit) {
    std::lock_guard lock(StateLock);
    if (speedLimit != ActiveLimit) {
        RequestedLimit = speedLimit;
    }
    // With blocks of 100 bytes, a tick of 300 carries 3 and asks for 50; one of 900 carries 9 and
    // asks for 200. A tick without one whole block changes nothing, and a size still waiting is
    // not replaced.
    const std::int64_t wholeBlocks = TickBytes / BlockSize;
    if (wholeBlocks != 0 && PendingSize == 0) {
        if (wholeBlocks < 4) {
            PreparePendingBlockLocked(BlockSize / 2);
        } else if (wholeBlocks > 8) {
            PreparePendingBlockLocked(std::int64_t{BlockSize} * 2);
        }
    }
    // An average of 0 marks a fresh start or a new limit: filling every slot shows this tick's
    // speed at once instead of a climb over 20 ticks.
    if (AverageSpeed == 0) {
        History.fill(TickBytes);
    }
    std::copy_backward(History.begin(), History.end() - 1, History.end());
    History[0] = TickBytes;
    if (ActiveLimit > 0) {
        // At a limit of 600 with blocks of 100, a tick of 500 or less is short and one of 700 or
        // more is over; those between change nothing.
        if (LastDelay > 0 && TickBytes <= std::int64_t{ActiveLimit} - BlockSize) {
            Compensation = Nudged(Compensation, +1); // fell short although it slept: sleep less
        }
        if (TickBytes >= std::int64_t{ActiveLimit} + BlockSize) {
            Compensation = Nudged(Compensation, -1); // ran faster than the limit: sleep more
        }
        BoundCompensationLocked();
    }
    TickBytes = 0;
    AverageSpeed = std::accumulate(History.begin(), History.end(), std::int64_t{0}) / HistorySlots;
    return SampleLocked();
}

void TransferState::StartCounting(std::int64_t totalSize, std::int64_t position) {
    std::lock_guard lock(StateLock);
    TotalSize = totalSize;
    Position = position;
    TickBytes = 0;
    AverageSpeed = 0;
}

void TransferState::BoundCompensationLocked() {
    const std::int64_t targetMs = BlockTargetMs(BlockSize, ActiveLimit);
    Compensation = Saturated(std::clamp<std::int64_t>(Compensation, -targetMs, targetMs));
}

// The gate is passed and released before StateLock is taken, so a held gate stops the worker while
// the tick can still exchange.
bool TransferState::TakeOverLimit(RatePacer& pacer) {
    { const std::lock_guard gate(WorkerGate); }
    std::lock_guard lock(StateLock);
    if (RequestedLimit != ActiveLimit) {
        ActiveLimit = RequestedLimit;
        AverageSpeed = 0;
        pacer.Restart();
        // Under a limit of 6000, a block over 3000 is to be replaced by one of 1000, before
        // clamping.
        if (ActiveLimit > 0 && BlockSize > ActiveLimit / 2) {
            PreparePendingBlockLocked(ActiveLimit / 6);
        }
    }
    return ActiveLimit > 0;
}

std::int32_t TransferState::SwapPendingBlock() {
    std::lock_guard lock(StateLock);
    if (PendingSize != 0) {
        BlockSize = PendingSize;
        PendingSize = 0;
    }
    return BlockSize;
}

void TransferState::CountCopied(std::int64_t bytes) {
    std::lock_guard lock(StateLock);
    Position += bytes;
    TickBytes += bytes;
}

std::int64_t TransferState::NextDelay(RatePacer& pacer, std::int64_t startMs, std::int64_t endMs) {
    std::lock_guard lock(StateLock);
    // The block size or the limit may have changed since the tick last bounded the compensation.
    BoundCompensationLocked();
    const std::int64_t delay =
        pacer.BlockDone(startMs, endMs, BlockSize, ActiveLimit, Compensation);
    LastDelay = Saturated(delay);
    return delay;
}

bool TransferState::ReachedTotal() const {
    std::lock_guard lock(StateLock);
    return Position == TotalSize;
}

void TransferState::ClearCounters() {
    std::lock_guard lock(StateLock);
    TotalSize = 0;
    Position = 0;
    TickBytes = 0;
    AverageSpeed = 0;
    Verifying = false;
    VerifiedBytes = 0;
}

void TransferState::CountVerified(std::int64_t bytes) {
    std::lock_guard lock(StateLock);
    Verifying = true;
    VerifiedBytes = bytes;
}

// Position stays as it is, because these bytes lie before it; a `done` of -1 is stored as 0 with
// the flag cleared.
void TransferState::CountChecked(std::int64_t bytes, std::int64_t done) {
    std::lock_guard lock(StateLock);
    TickBytes += bytes;
    CheckingStart = done >= 0;
    CheckedBytes = std::max<std::int64_t>(done, 0);
}
