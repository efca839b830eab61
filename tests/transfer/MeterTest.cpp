#include "transfer/BlockSize.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>

namespace {

constexpr std::int64_t KB = 1024;

struct TuningCase {
    std::int32_t BlockSize;
    std::int64_t TickBytes;
    std::optional<std::int32_t> Prepared;
};

std::ostream& operator<<(std::ostream& out, const TuningCase& c) {
    return out << "block " << c.BlockSize << ", tick " << c.TickBytes;
}

class MeterTuningTest : public testing::TestWithParam<TuningCase> {};

TEST_P(MeterTuningTest, KeepsFourToEightBlocksPerTick) {
    const auto& c = GetParam();
    TransferState state;
    TransferSample values;
    values.BlockSize = c.BlockSize;
    values.TickBytes = c.TickBytes;
    state.Preset(values);
    const TransferSample after = state.Exchange(0);
    EXPECT_EQ(after.BlockSize, c.BlockSize) << "the worker swaps the block, not the meter";
    EXPECT_EQ(after.PendingSize, c.Prepared.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, MeterTuningTest,
    testing::Values(TuningCase{131072, 3 * 131072, 65536},     // q = 3: halve
                    TuningCase{131072, 9 * 131072, 262144},    // q = 9: double
                    TuningCase{131072, 1048576, std::nullopt}, // q = 8
                    TuningCase{131072, 4 * 131072, std::nullopt},
                    TuningCase{131072, 131071, std::nullopt}, // q = 0: a stall keeps the block
                    TuningCase{MinBlockSize, MinBlockSize, std::nullopt}, // at the floor
                    TuningCase{17, 17, MinBlockSize},
                    TuningCase{MaxBlockSize, std::int64_t{3} << 30, std::nullopt}, // at the ceiling
                    TuningCase{12 << 20, std::int64_t{12} << 24, MaxBlockSize}));

TEST(MeterTest, AWaitingBlockStopsFurtherTuning) {
    TransferState state;
    TransferSample values;
    values.BlockSize = 131072;
    values.PendingSize = 65536;
    values.TickBytes = 9 * 131072;
    state.Preset(values);
    EXPECT_EQ(state.Exchange(0).PendingSize, 65536);
}

// The history is the last twenty ticks: after the first fills it, each tick replaces the oldest.
TEST(MeterTest, TheFirstTickFillsTheHistoryAndLaterTicksAverageIt) {
    TransferState state;
    TransferSample values;
    values.TickBytes = 500 * KB;
    state.Preset(values);
    const TransferSample first = state.Exchange(0);
    EXPECT_EQ(first.AverageSpeed, 500 * KB);
    EXPECT_EQ(first.TickBytes, 0);
    values = first;
    values.TickBytes = 700 * KB;
    state.Preset(values);
    EXPECT_EQ(state.Exchange(0).AverageSpeed, 510 * KB);
    for (int tick = 1; tick < TransferState::HistorySlots; ++tick) {
        state.Exchange(0); // nothing copied
    }
    EXPECT_EQ(state.Sample().AverageSpeed, 700 * KB / TransferState::HistorySlots)
        << "only the tick of 700 KB is left";
}

TEST(MeterTest, AnAverageOfZeroRefillsTheHistoryAtTheNextTick) {
    TransferState state;
    for (int tick = 0; tick < TransferState::HistorySlots; ++tick) {
        state.Exchange(0); // a stall: nothing copied
    }
    TransferSample values = state.Sample();
    EXPECT_EQ(values.AverageSpeed, 0);
    values.TickBytes = 300 * KB;
    state.Preset(values);
    EXPECT_EQ(state.Exchange(0).AverageSpeed, 300 * KB);
}

TEST(MeterTest, ATickOfMoreThanTwoGigabytesIsCountedWhole) {
    TransferState state;
    TransferSample values;
    values.BlockSize = MaxBlockSize;
    values.TickBytes = std::int64_t{3} << 30;
    state.Preset(values);
    EXPECT_EQ(state.Exchange(0).AverageSpeed, std::int64_t{3} << 30);
}

struct CompensationCase {
    std::int32_t Limit;
    std::int32_t LastDelay;
    std::int64_t TickBytes;
    int Change;
};

std::ostream& operator<<(std::ostream& out, const CompensationCase& c) {
    return out << "limit " << c.Limit << ", last delay " << c.LastDelay << ", tick " << c.TickBytes;
}

class MeterCompensationTest : public testing::TestWithParam<CompensationCase> {};

TEST_P(MeterCompensationTest, MovesOneMillisecondTowardTheLimit) {
    const auto& c = GetParam();
    TransferState state;
    TransferSample values;
    values.BlockSize = 17066;
    values.ActiveLimit = c.Limit;
    values.RequestedLimit = c.Limit;
    values.LastDelay = c.LastDelay;
    values.Compensation = 5;
    values.TickBytes = c.TickBytes;
    state.Preset(values);
    EXPECT_EQ(state.Exchange(c.Limit).Compensation, 5 + c.Change);
}

// A tick moves the compensation only when it missed the limit by a whole block (17066 bytes at
// 100 KB/s) or more. The limit's block is a truncated sixth of it: six blocks (102396 bytes) fall
// 4 bytes short and seven run 17062 over, and neither may count as a miss.
INSTANTIATE_TEST_SUITE_P(
    Ticks, MeterCompensationTest,
    testing::Values(CompensationCase{100 * KB, 141, 5 * 17066,
                                     +1}, // a block short, although it slept
                    CompensationCase{100 * KB, 141, 100 * KB - 17066, +1},
                    CompensationCase{100 * KB, 141, 100 * KB - 17065, 0},
                    CompensationCase{100 * KB, 141, 6 * 17066, 0}, // six blocks: 4 bytes short
                    CompensationCase{100 * KB, 141, 7 * 17066, 0}, // seven: 17062 over
                    CompensationCase{100 * KB, 141, 100 * KB + 17066, -1},
                    CompensationCase{100 * KB, 141, 8 * 17066, -1},
                    CompensationCase{100 * KB, 141, 100 * KB, 0}, // exactly the limit
                    CompensationCase{100 * KB, 0, 5 * 17066, 0},  // short, but it did not sleep
                    CompensationCase{100 * KB, -4, 5 * 17066, 0},
                    CompensationCase{100 * KB, 141, 0, +1}, // the sampling after a completed copy
                    CompensationCase{0, 141, 90 * KB, 0},   // no limit
                    CompensationCase{-100 * KB, 141, 200 * KB, 0}));

// A stored compensation at either end of its range would stretch every sleep by weeks or cancel
// it: under a limit the meter keeps it within plus or minus the block's target time (16 bytes at
// 100 bytes a second: 160 ms).
TEST(MeterTest, CompensationIsKeptWithinTheBlocksTargetTime) {
    for (const std::int32_t stored :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        TransferState state;
        TransferSample values;
        values.BlockSize = 16;
        values.ActiveLimit = 100;
        values.RequestedLimit = 100;
        values.TickBytes = 100;
        values.Compensation = stored;
        state.Preset(values);
        EXPECT_EQ(state.Exchange(100).Compensation, stored < 0 ? -160 : 160) << stored;
    }
}

} // namespace
