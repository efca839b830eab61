#include "transfer/BlockSize.h"
#include "transfer/Pacing.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

constexpr std::int32_t KB = 1024;

// A copy under a limit, block by block, on a clock of its own: each block takes WorkMs, each
// sleep lasts OversleepMs longer than asked, and the tick runs the meter once a second between
// two blocks, as the window's timer does. Nothing waits for real time.
class SimulatedCopy final : public TransferState {
public:
    SimulatedCopy(std::int32_t limit, std::int32_t compensation)
        : TransferState(InitialBlockSize(DefaultBlockSize, limit), limit, compensation),
          Limit(limit) {
        StartCounting(std::int64_t{1} << 50, 0);
    }

    // The position at every whole second, from 0 on.
    std::vector<std::int64_t> Run(int seconds, std::int64_t workMs, std::int64_t oversleepMs) {
        std::vector<std::int64_t> positions{0};
        std::int64_t now = 0;
        while (now < seconds * 1000) {
            TakeOverLimit(Pacer);
            const std::int64_t start = now;
            CountCopied(SwapPendingBlock());
            now += workMs;
            const std::int64_t delay = NextDelay(Pacer, start, now);
            if (delay > 0) {
                now += delay + oversleepMs;
            }
            while (now >= static_cast<std::int64_t>(positions.size()) * 1000) {
                positions.push_back(Exchange(Limit).Position);
            }
        }
        return positions;
    }

private:
    const std::int32_t Limit;
    RatePacer Pacer;
};

struct LimitCase {
    std::int32_t Limit;
    std::int32_t Compensation;
    std::int64_t WorkMs;
    std::int64_t OversleepMs;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) {
    return out << c.Limit / KB << " KB/s, compensation " << c.Compensation << ", block " << c.WorkMs
               << " ms, oversleep " << c.OversleepMs << " ms";
}

class LimitAccuracyTest : public testing::TestWithParam<LimitCase> {};

// Over a minute the mean rate from the 10th second on is within 0.5% of the limit, and the first
// three seconds carry no more than 110% of it.
TEST_P(LimitAccuracyTest, HoldsTheLimitOverAMinute) {
    const auto& c = GetParam();
    SimulatedCopy copy(c.Limit, c.Compensation);
    const std::vector<std::int64_t> at = copy.Run(60, c.WorkMs, c.OversleepMs);
    ASSERT_GE(at.size(), 61u);
    const double settled = static_cast<double>(at[60] - at[10]) / 50;
    EXPECT_NEAR(settled / c.Limit, 1.0, 0.005) << settled << " bytes a second";
    EXPECT_LE(static_cast<double>(at[3]), 3.3 * c.Limit) << "the first three seconds";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LimitAccuracyTest,
    testing::Values(LimitCase{100 * KB, 5, 0, 0}, LimitCase{100 * KB, 5, 3, 1},
                    LimitCase{1000 * KB, 5, 0, 0}, LimitCase{1000 * KB, 5, 2, 1},
                    LimitCase{10000 * KB, 5, 0, 0}, LimitCase{10000 * KB, 5, 4, 1},
                    LimitCase{10000 * KB, -40, 1, 0}, LimitCase{100 * KB, 12, 1, 1}));

// A copy that falls behind (the share stalled for seconds) goes on at the limit instead of
// making up for the lost time in a burst.
TEST(PacerTest, AStallIsNotMadeUpForInABurst) {
    RatePacer pacer;
    const std::int32_t block = 17066;
    const std::int32_t limit = 100 * KB;
    EXPECT_EQ(pacer.BlockDone(0, 20, block, limit, 0), 146);
    EXPECT_EQ(pacer.BlockDone(166, 5166, block, limit, 0), 333 - 5166) << "the stalled block";
    EXPECT_EQ(pacer.BlockDone(5166, 5176, block, limit, 0), 156) << "a new account, not a burst";
}

// On schedule, the truncated milliseconds of each block's target time do not add up: six blocks
// of 166.66 ms are due after exactly 999 ms (1000 less the truncation of the whole), not 996.
TEST(PacerTest, TheTruncationOfTargetTimesDoesNotAddUp) {
    RatePacer pacer;
    std::int64_t now = 0;
    for (int block = 0; block < 6; ++block) {
        now += pacer.BlockDone(now, now, 17066, 100 * KB, 0);
    }
    EXPECT_EQ(now, 102396 * 1000 / (100 * KB));
}

} // namespace
