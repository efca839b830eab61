#include "transfer/BlockSize.h"
#include "transfer/Pacing.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

constexpr std::int32_t KB = 1024;
constexpr std::int32_t MB = 1024 * KB;
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

struct InitialCase {
    std::int32_t Passed;
    std::int32_t Limit;
    std::int32_t Expected;
};

std::ostream& operator<<(std::ostream& out, const InitialCase& c) {
    return out << "block " << c.Passed << ", limit " << c.Limit;
}

class InitialBlockSizeTest : public testing::TestWithParam<InitialCase> {};

TEST_P(InitialBlockSizeTest, FollowsTheLimit) {
    const auto& c = GetParam();
    EXPECT_EQ(InitialBlockSize(c.Passed, c.Limit), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, InitialBlockSizeTest,
    testing::Values(InitialCase{131072, 100 * KB, 17066},  // a sixth, below the block passed in
                    InitialCase{131072, 1 * MB, 174762},   // a sixth, under three blocks
                    InitialCase{131072, 3 * MB, 131072},   // quartered once
                    InitialCase{131072, 10485760, 109226}, // quartered twice, each truncating
                    InitialCase{131072, 100, 16},
                    InitialCase{131072, 0, 131072},         // no limit: the block passed in
                    InitialCase{131072, -300 * KB, 131072}, // a limit switched off
                    InitialCase{131072, 5,
                                MinBlockSize},       // a sixth of 0 bytes is raised to the floor
                    InitialCase{0, 0, MinBlockSize}, // stored values brought into range
                    InitialCase{-7, 0, MinBlockSize}, InitialCase{1 << 30, 0, MaxBlockSize},
                    InitialCase{Int32Max, Int32Max, MaxBlockSize}));

struct PacingCase {
    std::int32_t BlockSize;
    std::int32_t Limit;
    std::int32_t Compensation;
    std::int64_t ElapsedMs;
    std::int64_t Expected;
};

std::ostream& operator<<(std::ostream& out, const PacingCase& c) {
    return out << "block " << c.BlockSize << ", limit " << c.Limit << ", compensation "
               << c.Compensation << ", elapsed " << c.ElapsedMs;
}

class PacingDelayTest : public testing::TestWithParam<PacingCase> {};

TEST_P(PacingDelayTest, IsTheTargetTimeLessCompensationAndElapsed) {
    const auto& c = GetParam();
    EXPECT_EQ(PacingDelay(c.BlockSize, c.Limit, c.Compensation, c.ElapsedMs), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, PacingDelayTest,
    testing::Values(PacingCase{17066, 100 * KB, 5, 20, 141}, // target 166 ms
                    PacingCase{131072, 1 * MB, 5, 30, 90},   // target 125 ms
                    PacingCase{131072, 1 * MB, 5, 120, 0},   // the block took its time: no sleep
                    PacingCase{131072, 1 * MB, 5, 121, -1},
                    PacingCase{131072, 1 * MB, -20, 30, 115}, // a negative compensation sleeps more
                    PacingCase{MaxBlockSize, 1, 0, 0, std::int64_t{MaxBlockSize} * 1000},
                    PacingCase{17066, 100 * KB, Int32Min, 0, 166 - std::int64_t{Int32Min}}));

} // namespace
