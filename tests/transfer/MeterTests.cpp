/*
 * Tests the speed meter of TTransferState with no worker, window or clock. A test takes StateLock,
 * writes one tick's bytes straight into the fields, calls MeasureSpeed and reads back what
 * changed. That one call averages the speed over a history, may prepare a pending block of another
 * size, and may move the compensation of a limited copy by a step. It also clears TickBytes, so
 * another busy tick needs the field set again.
 */
#include "transfer/BlockSize.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

constexpr std::int64_t KB = 1024;

// The tick is judged by q = TickBytes / BlockSize in whole numbers, so 131071 / 131072 counts as
// 0. Prepared is the pending size wanted afterwards; nullopt means that no block may be prepared.
struct TTuningCase {
    std::int32_t BlockSize;
    std::int64_t TickBytes;
    std::optional<std::int32_t> Prepared;
};

std::ostream& operator<<(std::ostream& out, const TTuningCase& c) {
    return out << "block " << c.BlockSize << ", tick " << c.TickBytes;
}

class MeterTuningTest : public testing::TestWithParam<TTuningCase> {};

TEST_P(MeterTuningTest, KeepsFourToEightBlocksPerTick) {
    const auto& c = GetParam();
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.BlockSize = c.BlockSize;
    state.TickBytes = c.TickBytes;
    state.MeasureSpeed();
    EXPECT_EQ(state.BlockSize, c.BlockSize) << "the worker swaps the block, not the meter";
    if (c.Prepared) {
        ASSERT_TRUE(state.PendingBuffer);
        EXPECT_EQ(state.PendingSize, *c.Prepared);
    } else {
        EXPECT_FALSE(state.PendingBuffer);
    }
}

// From 1 to 3 blocks a tick the size halves, above 8 it doubles, and the result is held in range:
// 17 bytes would halve to 8 and get MinBlockSize, 12 MiB at q = 16 would double to 24 MiB and get
// MaxBlockSize.
INSTANTIATE_TEST_SUITE_P(
    Ticks, MeterTuningTest,
    testing::Values(TTuningCase{131072, 3 * 131072, 65536},     // q = 3: halve
                    TTuningCase{131072, 9 * 131072, 262144},    // q = 9: double
                    TTuningCase{131072, 1048576, std::nullopt}, // q = 8
                    TTuningCase{131072, 4 * 131072, std::nullopt},
                    TTuningCase{131072, 131071, std::nullopt}, // q = 0: a stall keeps the block
                    TTuningCase{MinBlockSize, MinBlockSize, std::nullopt}, // at the floor
                    TTuningCase{17, 17, MinBlockSize},
                    TTuningCase{MaxBlockSize, std::int64_t{3} << 30,
                                std::nullopt}, // at the ceiling
                    TTuningCase{12 << 20, std::int64_t{12} << 24, MaxBlockSize}));

// Here q = 9 would ask for 262144, yet the 65536 already waiting must stay.
TEST(MeterTest, AWaitingBlockStopsFurtherTuning) {
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.BlockSize = 131072;
    state.PreparePendingBlock(65536);
    state.TickBytes = 9 * 131072;
    state.MeasureSpeed();
    EXPECT_EQ(state.PendingSize, 65536);
}

TEST(MeterTest, TheFirstTickFillsTheHistoryAndLaterTicksAverageIt) {
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.TickBytes = 500 * KB;
    EXPECT_EQ(state.MeasureSpeed(), 500 * KB);
    for (const std::int64_t slot : state.History) {
        EXPECT_EQ(slot, 500 * KB);
    }
    EXPECT_EQ(state.TickBytes, 0);
    // The second tick replaces slot 0 alone: (19 * 500 + 700) / 20 = 510.
    state.TickBytes = 700 * KB;
    EXPECT_EQ(state.MeasureSpeed(), 510 * KB);
    EXPECT_EQ(state.History[0], 700 * KB);
    EXPECT_EQ(state.History[1], 500 * KB);
}

TEST(MeterTest, AnAverageOfZeroRefillsTheHistoryAtTheNextTick) {
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    for (int tick = 0; tick < TTransferState::HistorySlots; ++tick) {
        state.MeasureSpeed(); // a stall: nothing copied
    }
    EXPECT_EQ(state.AverageSpeed, 0);
    // Without the refill, 300 KB among nineteen empty slots would average only 15 KB.
    state.TickBytes = 300 * KB;
    EXPECT_EQ(state.MeasureSpeed(), 300 * KB);
}

TEST(MeterTest, ATickOfMoreThanTwoGigabytesIsCountedWhole) {
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.BlockSize = MaxBlockSize;
    // The braces widen the 3 before the shift, which would not fit a 32-bit int.
    state.TickBytes = std::int64_t{3} << 30;
    EXPECT_EQ(state.MeasureSpeed(), std::int64_t{3} << 30);
}

struct TCompensationCase {
    std::int32_t Limit;
    std::int32_t LastDelay;
    std::int64_t TickBytes;
    // The step expected from the starting compensation of 5: +1, -1 or 0.
    int Change;
};

std::ostream& operator<<(std::ostream& out, const TCompensationCase& c) {
    return out << "limit " << c.Limit << ", last delay " << c.LastDelay << ", tick " << c.TickBytes;
}

class MeterCompensationTest : public testing::TestWithParam<TCompensationCase> {};

TEST_P(MeterCompensationTest, MovesOneMillisecondTowardTheLimit) {
    const auto& c = GetParam();
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.BlockSize = 17066;
    state.ActiveLimit = c.Limit;
    state.LastDelay = c.LastDelay;
    state.Compensation = 5;
    state.TickBytes = c.TickBytes;
    state.MeasureSpeed();
    EXPECT_EQ(state.Compensation, 5 + c.Change);
}

// Falling short raises the compensation only after a positive LastDelay: without a sleep there was
// nothing to shorten, and the copy itself was the slow part.
INSTANTIATE_TEST_SUITE_P(
    Ticks, MeterCompensationTest,
    testing::Values(TCompensationCase{100 * KB, 141, 90 * KB, +1},  // short although it slept
                    TCompensationCase{100 * KB, 141, 110 * KB, -1}, // faster than the limit
                    TCompensationCase{100 * KB, 141, 100 * KB, 0},  // exactly the limit
                    TCompensationCase{100 * KB, 0, 90 * KB, 0},     // short, but it did not sleep
                    TCompensationCase{100 * KB, -4, 90 * KB, 0},
                    TCompensationCase{100 * KB, 141, 0, +1}, // the sampling after a completed copy
                    TCompensationCase{0, 141, 90 * KB, 0},   // no limit
                    TCompensationCase{-100 * KB, 141, 200 * KB, 0}));

// 1000 bytes against a limit of 100 ask for a step down, which from the smallest int32 would be
// signed overflow, so the value has to stay put.
TEST(MeterTest, CompensationSaturatesInsteadOfOverflowing) {
    TTransferState state;
    std::lock_guard lock(state.StateLock);
    state.ActiveLimit = 100;
    state.TickBytes = 1000;
    state.Compensation = std::numeric_limits<std::int32_t>::min();
    state.MeasureSpeed();
    EXPECT_EQ(state.Compensation, std::numeric_limits<std::int32_t>::min());
}

} // namespace
