/*
 * Runs whole copy jobs against a ScriptedClock, which plays back a set elapsed time and records
 * readings and sleeps, so that pacing can be checked to the millisecond. The limit decides both
 * the block size and the time a block is due to take. Changes made inside OnProgress stand in for
 * the window's tick: they are posted to the job's state, and the worker takes them over before its
 * next read.
 */
#include "TransferFixture.h"

namespace {

constexpr std::int32_t KB = 1024;

// 100 KB/s gives blocks of 102400 / 6 = 17066 bytes, each due to take 17066 * 1000 / 102400 = 166
// ms; less 5 of compensation and 20 elapsed, 141 are left to sleep.
TEST_F(TransferTest, EveryBlockUnderALimitSleepsItsTargetTimeLessCompensationAndElapsed) {
    WriteFile(Source(), Pattern(17066 * 5 / 2, 0)); // two blocks and a half
    ScriptedClock clock;
    clock.ElapsedMs = 20;
    EXPECT_EQ(Run(131072, 100 * KB, 5, clock), TransferOutcome::Completed);
    EXPECT_EQ(Form.BlockSizes(), (std::vector<std::int64_t>{17066, 17066, 8533}));
    EXPECT_EQ(clock.Sleeps, (std::vector<std::int64_t>{141, 141, 141}))
        << "a short last block is paced like a full one";
    EXPECT_EQ(clock.Readings, 7) << "two per block, and one in the pass that finds the end";
}

TEST_F(TransferTest, ABlockThatTookItsTimeDoesNotSleepAndKeepsItsDelay) {
    WriteFile(Source(), Pattern(1000, 0));
    ScriptedClock clock;
    clock.ElapsedMs = 200;
    auto job =
        TDownloadThread::Create(Source(), Target(), 131072, 100 * KB, 5, Form, clock, Options);
    EXPECT_EQ(Finish(job), TransferOutcome::Completed);
    EXPECT_TRUE(clock.Sleeps.empty());
    // The target time follows the block of 17066, not the 1000 bytes read. The result, -39, means
    // no sleep but is still stored, and completing the job does not clear it.
    EXPECT_EQ(job->Sample().LastDelay, 166 - 5 - 200);
}

TEST_F(TransferTest, WithoutALimitTheClockIsNeverRead) {
    WriteFile(Source(), Pattern(300000, 0));
    ScriptedClock clock;
    EXPECT_EQ(Run(131072, 0, 5, clock), TransferOutcome::Completed);
    EXPECT_EQ(clock.Readings, 0);
    EXPECT_TRUE(clock.Sleeps.empty());
}

TEST_F(TransferTest, AStopDuringASleepEndsAfterTheSleep) {
    WriteFile(Source(), Pattern(17066 * 5, 0));
    ScriptedClock clock;
    std::shared_ptr<TDownloadThread> job;
    // The lambda holds job by reference, so the assignment below must come before the first sleep;
    // the worker waits at its start until Finish serves it.
    clock.OnSleep = [&] { job->RequestStop(); };
    job = TDownloadThread::Create(Source(), Target(), 131072, 100 * KB, 5, Form, clock, Options);
    EXPECT_EQ(Finish(job), TransferOutcome::Paused);
    EXPECT_EQ(clock.Sleeps.size(), 1u);
    EXPECT_EQ(Form.Progress, std::vector<std::int64_t>{17066});
    EXPECT_EQ(std::filesystem::file_size(Target()), 17066u);
}

// 5 / 6 is 0, so the floor of 16 bytes sets the block, due after 16 * 1000 / 5 = 3200 ms. The last
// 8 bytes wait just as long.
TEST_F(TransferTest, ALimitBelowSixBytesASecondStillCopiesInBlocksOfTheFloor) {
    WriteFile(Source(), Pattern(40, 0));
    ScriptedClock clock;
    EXPECT_EQ(Run(131072, 5, 0, clock), TransferOutcome::Completed);
    EXPECT_EQ(Form.BlockSizes(), (std::vector<std::int64_t>{16, 16, 8}));
    EXPECT_EQ(clock.Sleeps, (std::vector<std::int64_t>{3200, 3200, 3200}));
}

struct PickUpCase {
    const char* Name;
    std::int32_t Limit;
    std::int64_t NextBlock;
};

void PrintTo(const PickUpCase& c, std::ostream* out) {
    *out << c.Name;
}

class LimitPickUpTest : public TransferTest, public testing::WithParamInterface<PickUpCase> {};

// A limit posted between two blocks (as the tick does) is in force for the very next read, and
// so is the smaller block it brings.
TEST_P(LimitPickUpTest, TakesEffectAtTheNextBlock) {
    const auto& c = GetParam();
    WriteFile(Source(), Pattern(131072 * 3, 0));
    ScriptedClock clock;
    int block = 0;
    std::int64_t averageAfter = -1;
    Form.OnProgress = [&](TDownloadThread& job) {
        if (++block == 1) {
            TransferSample values = job.Sample();
            // A nonzero mark: no meter tick runs in this test, so only taking over the new limit
            // can bring it back to 0.
            values.AverageSpeed = 999;
            values.RequestedLimit = c.Limit;
            job.Preset(values);
        } else if (block == 2) {
            averageAfter = job.Sample().AverageSpeed;
            job.RequestStop();
        }
    };
    EXPECT_EQ(Run(131072, 0, 5, clock), TransferOutcome::Paused);
    ASSERT_EQ(Form.BlockSizes().size(), 2u);
    EXPECT_EQ(Form.BlockSizes()[1], c.NextBlock);
    EXPECT_EQ(averageAfter, 0) << "a new limit refills the history";
    EXPECT_EQ(clock.Readings, 2) << "the second block is paced";
}

// The block shrinks only for a limit below twice its size: 262143 brings it down to 43690, while
// 262144 leaves it at 131072.
INSTANTIATE_TEST_SUITE_P(Limits, LimitPickUpTest,
                         testing::Values(PickUpCase{"OneBelowTwiceTheBlock", 262143, 262143 / 6},
                                         PickUpCase{"TwiceTheBlock", 262144, 131072}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TransferTest, SwitchingTheLimitOffStopsPacingAndKeepsTheBlock) {
    WriteFile(Source(), Pattern(17066 * 4, 0));
    ScriptedClock clock;
    Form.OnProgress = [&](TDownloadThread& job) {
        if (Form.Progress.size() == 1) {
            TransferSample values = job.Sample();
            // A negative limit counts as switched off. The block stays at 17066 and does not
            // return to the 131072 the job was created with.
            values.RequestedLimit = -100 * KB;
            job.Preset(values);
        }
    };
    EXPECT_EQ(Run(131072, 100 * KB, 5, clock), TransferOutcome::Completed);
    EXPECT_EQ(Form.BlockSizes(), (std::vector<std::int64_t>(4, 17066)));
    EXPECT_EQ(clock.Sleeps.size(), 1u) << "the first block was paced under the old limit";
    EXPECT_EQ(clock.Readings, 2);
}

TEST_F(TransferTest, ABlockTheMeterPreparesIsUsedByTheNextRead) {
    WriteFile(Source(), Pattern(131072 * 3, 0));
    Form.OnProgress = [&](TDownloadThread& job) {
        if (Form.Progress.size() == 1) {
            // With q = 1 the meter prepares 65536. It runs only this once, so the remaining 262144
            // bytes go in four blocks of that size.
            job.Exchange(0); // one block in the tick: halve it
        }
    };
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    EXPECT_EQ(Form.BlockSizes(), (std::vector<std::int64_t>{131072, 65536, 65536, 65536, 65536}));
}

} // namespace
