#include "transfer/TransferState.h"

#include "transfer/BlockSize.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

std::int32_t Nudged(std::int32_t compensation, int step) {
    using TLimits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{compensation} + step,
                                                              TLimits::min(), TLimits::max()));
}

} // namespace

TBlockBuffer AllocateBlock(std::int32_t size) {
    return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
}

void TTransferState::PreparePendingBlock(std::int64_t size) {
    const std::int32_t pendingSize = ClampBlockSize(size);
    PendingBuffer.reset();
    if (pendingSize == BlockSize) {
        return;
    }
    PendingBuffer = AllocateBlock(pendingSize);
    PendingSize = pendingSize;
}

std::int64_t TTransferState::MeasureSpeed() {
    const std::int64_t wholeBlocks = TickBytes / BlockSize;
    if (wholeBlocks != 0 && !PendingBuffer) {
        if (wholeBlocks < 4) {
            PreparePendingBlock(BlockSize / 2);
        } else if (wholeBlocks > 8) {
            PreparePendingBlock(std::int64_t{BlockSize} * 2);
        }
    }
    if (AverageSpeed == 0) {
        History.fill(TickBytes);
    }
    std::copy_backward(History.begin(), History.end() - 1, History.end());
    History[0] = TickBytes;
    if (ActiveLimit > 0) {
        if (LastDelay > 0 && TickBytes < ActiveLimit) {
            Compensation = Nudged(Compensation, +1); // fell short although it slept: sleep less
        }
        if (TickBytes > ActiveLimit) {
            Compensation = Nudged(Compensation, -1); // ran faster than the limit: sleep more
        }
    }
    TickBytes = 0;
    AverageSpeed = std::accumulate(History.begin(), History.end(), std::int64_t{0}) / HistorySlots;
    return AverageSpeed;
}
