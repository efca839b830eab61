#include "TransferFixture.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST_F(TransferTest, ACompletedJobZeroesItsCountersBeforeTheWindowHears) {
    WriteFile(Source(), Pattern(300000, 0));
    std::int64_t positionSeen = -1;
    std::shared_ptr<TDownloadThread> job;
    Form.OnFinished = [&] { positionSeen = job->Sample().Position; };
    job = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::Completed);
    EXPECT_EQ(Form.BlockSizes(), (std::vector<std::int64_t>{131072, 131072, 37856}));
    EXPECT_EQ(positionSeen, 0);
    const TransferSample counters = job->Sample();
    EXPECT_EQ(counters.TotalSize, 0);
    EXPECT_EQ(counters.TickBytes, 0);
    EXPECT_EQ(counters.AverageSpeed, 0);
    EXPECT_TRUE(ReadFile(Target()) == Pattern(300000, 0));
}

struct OpenFailure {
    const char* Name;
    bool SourceExists;
    const char* Target; // relative to the test's folder
};

// The case's name in place of a dump of its bytes, in the test's output and in CTest's list.
void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.Name;
}

class OpenFailureTest : public TransferTest, public testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, EndsWithReadErrorWithoutStarting) {
    const auto& c = GetParam();
    if (c.SourceExists) {
        WriteFile(Source(), Pattern(1000, 0));
    }
    std::filesystem::create_directory(Dir.File("folder"));
    auto job = TDownloadThread::Create(Source(), Dir.File(c.Target), 131072, 0, 5, Form,
                                       SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::ReadError);
    EXPECT_TRUE(Form.Starts.empty());
    EXPECT_TRUE(Form.Progress.empty());
    if (c.SourceExists) {
        EXPECT_TRUE(ReadFile(Source()) == Pattern(1000, 0));
    } else {
        EXPECT_FALSE(std::filesystem::exists(Dir.File(c.Target)));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailureTest,
                         testing::Values(OpenFailure{"SourceMissing", false, "target.bin"},
                                         OpenFailure{"TargetFolderMissing", true,
                                                     "missing/target.bin"},
                                         OpenFailure{"TargetIsAFolder", true, "folder"}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct FullDiskCase {
    const char* Name;
    std::int64_t SourceSize;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.Name;
}

class FullDiskTest : public TransferTest, public testing::WithParamInterface<FullDiskCase> {};

// /dev/full takes every write into the stream's buffer and fails when the buffer goes out: a
// large block fails at once, a small file only when its tail is flushed at the end.
TEST_P(FullDiskTest, EndsWithWriteError) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    WriteFile(Source(), Pattern(GetParam().SourceSize, 0));
    auto job =
        TDownloadThread::Create(Source(), "/dev/full", 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::WriteError);
    ASSERT_EQ(Form.Starts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDiskTest,
                         testing::Values(FullDiskCase{"LargeBlock", 1 << 20},
                                         FullDiskCase{"BufferedTail", 100}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TransferTest, AStopWhileOpeningStillStartsAndThenPausesWithoutABlock) {
    WriteFile(Source(), Pattern(300000, 0));
    auto job =
        TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    job->RequestStop(); // the worker cannot pass its start before the test serves it
    EXPECT_EQ(Finish(job), TransferOutcome::Paused);
    EXPECT_EQ(Form.Starts.size(), 1u);
    EXPECT_TRUE(Form.Progress.empty());
    EXPECT_EQ(std::filesystem::file_size(Target()), 0u);
}

TEST_F(TransferTest, AStopAfterABlockKeepsWhatWasWritten) {
    WriteFile(Source(), Pattern(300000, 0));
    Form.OnProgress = [](TDownloadThread& job) { job.RequestStop(); };
    EXPECT_EQ(Run(), TransferOutcome::Paused);
    EXPECT_EQ(Form.Progress, std::vector<std::int64_t>{131072});
    std::vector<char> written = Pattern(131072, 0);
    EXPECT_TRUE(ReadFile(Target()) == written) << "the block reached the disk at the close";
}

TEST_F(TransferTest, AFailureInsideTheLoopStillReportsOnceAndNotAsSuccess) {
    WriteFile(Source(), Pattern(300000, 0));
    Form.OnProgress = [](TDownloadThread&) { throw std::runtime_error("window failed"); };
    EXPECT_EQ(Run(), TransferOutcome::ReadError);
    EXPECT_EQ(Form.Progress.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(Target()), 131072u);
}

} // namespace

namespace {

// A source that delivers `Rate` bytes a second, whatever the way of the copy: each call takes the
// time its bytes would take on such a share.
class SlowCalls final : public CopyCalls {
public:
    std::int64_t Rate = 1 << 20;

    ssize_t CopyFileRange(int source, int target, std::size_t count) override {
        Take(count);
        return CopyCalls::CopyFileRange(source, target, count);
    }
    ssize_t SendFile(int source, int target, std::size_t count) override {
        Take(count);
        return CopyCalls::SendFile(source, target, count);
    }
    ssize_t Read(int source, void* buffer, std::size_t count) override {
        Take(count);
        return CopyCalls::Read(source, buffer, count);
    }

private:
    void Take(std::size_t count) const {
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<std::int64_t>(count) * 1000000 / Rate));
    }
};

// A 16 MiB block tuned on a fast disk, then a share at 1 MiB/s: the block moves in pieces of
// about a quarter of a second, and a stop in the middle of it is served within a second (the
// window lets a job go as hung after three), the bytes moved so far kept.
TEST_F(TransferTest, AStopIsServedWithinASecondWhateverTheBlock) {
    using std::chrono::steady_clock;
    for (const bool verify : {false, true}) {
        RecordingForm form;
        WriteFile(Source(), Pattern(8 << 20, 0));
        std::filesystem::remove(Target());
        SlowCalls slow;
        JobOptions options{.Verify = verify, .WaitForProgress = true, .Calls = &slow};
        auto job = TDownloadThread::Create(Source(), Target(), 16 << 20, 0, 5, form, SystemClock(),
                                           options);
        EXPECT_FALSE(job->WaitFor(std::chrono::milliseconds(700))) << "still in its first block";
        const steady_clock::time_point asked = steady_clock::now();
        job->RequestStop();
        ASSERT_TRUE(job->WaitFor(std::chrono::seconds(5)));
        EXPECT_LT(steady_clock::now() - asked, std::chrono::seconds(1)) << verify;
        EXPECT_EQ(static_cast<TransferOutcome>(job->Outcome()), TransferOutcome::Paused);
        ASSERT_EQ(form.Progress.size(), 1u) << "the part of the block moved, shown once";
        EXPECT_GT(form.Progress[0], 0);
        EXPECT_LT(form.Progress[0], 8 << 20);
        EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(Target())),
                  form.Progress[0]);
    }
}

} // namespace
