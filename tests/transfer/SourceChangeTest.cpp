#include "TransferFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Changes the source as another program would: `change` on its bytes, then a modification time
// of its own (the clock's coarse ticks could otherwise leave the time as it was).
void ChangeSource(const std::string& path, const std::function<void(int fd)>& change,
                  std::int64_t seconds) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    change(fd);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    EXPECT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

struct ChangeCase {
    const char* Name;
    std::int64_t NewSize;   // the source's size after the change
    std::int64_t ChangedAt; // -1: no byte changed in place
    bool Verify;
    TransferOutcome Outcome;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.Name;
}

class SourceChangeTest : public TransferTest, public testing::WithParamInterface<ChangeCase> {};

// A source that changes after the job has opened it (at its first block) is copied again from
// where a new start would go on, checked against the new version, and the window hears of a new
// start that says so; the copy that completes is the new version with its time.
TEST_P(SourceChangeTest, IsCopiedAgainFromTheResumeCheck) {
    const auto& c = GetParam();
    auto source = Pattern(300000, 0);
    WriteFile(Source(), source);
    Options.Verify = c.Verify;
    Form.OnProgress = [&](TDownloadThread&) {
        if (Form.Progress.size() != 1 || Form.Starts.size() != 1) {
            return;
        }
        ChangeSource(
            Source(),
            [&](int fd) {
                if (c.ChangedAt >= 0) {
                    source[c.ChangedAt] = static_cast<char>(~source[c.ChangedAt]);
                    EXPECT_EQ(::pwrite(fd, &source[c.ChangedAt], 1, c.ChangedAt), 1);
                }
                if (c.NewSize != 300000) {
                    source.resize(c.NewSize, 'x');
                    ASSERT_EQ(::ftruncate(fd, c.NewSize), 0);
                    ASSERT_EQ(::pwrite(fd, source.data() + 300000,
                                       std::max<std::int64_t>(0, c.NewSize - 300000), 300000),
                              std::max<std::int64_t>(0, c.NewSize - 300000));
                }
            },
            1234567890);
    };
    std::vector<bool> changedAtStart;
    Form.OnStarted = [&](TDownloadThread& job) {
        changedAtStart.push_back(job.Detail().ChangedDuringCopy);
    };
    auto job =
        TDownloadThread::Create(Source(), Target(), 65536, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), c.Outcome);
    EXPECT_EQ(changedAtStart, (std::vector<bool>{false, true}));
    ASSERT_EQ(Form.Starts.size(), 2u);
    EXPECT_EQ(Form.Starts[1].TotalSize, c.NewSize);
    EXPECT_GT(Form.Starts[1].Position, 0) << "from the resume check, not from 0";
    if (c.Outcome == TransferOutcome::Completed) {
        EXPECT_TRUE(ReadFile(Target()) == source);
        struct stat target {};
        ASSERT_EQ(::stat(Target().c_str(), &target), 0);
        EXPECT_EQ(target.st_mtim.tv_sec, 1234567890) << "the new version's time";
    } else {
        EXPECT_EQ(job->Detail().Reason, TransferReason::CopyDiffers);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SourceChangeTest,
    testing::Values(
        ChangeCase{"Shrinks", 150000, -1, false, TransferOutcome::Completed},
        ChangeCase{"Grows", 301000, -1, false, TransferOutcome::Completed},
        ChangeCase{"ChangedAhead", 300000, 250000, false, TransferOutcome::Completed},
        ChangeCase{"ChangedAheadVerified", 300000, 250000, true, TransferOutcome::Completed},
        ChangeCase{"GrowsVerified", 301000, -1, true, TransferOutcome::Completed},
        // a change in what was copied before lies outside the resume check: only the
        // verification finds it
        ChangeCase{"ChangedBehindVerified", 300000, 10, true, TransferOutcome::ReadError}),
    [](const auto& info) { return std::string(info.param.Name); });

// A source that changes again while it is copied again (a recording still being written) ends as
// a read error that says so, instead of being copied for ever.
TEST_F(TransferTest, ASourceThatKeepsChangingEndsAsAReadError) {
    WriteFile(Source(), Pattern(300000, 0));
    std::int64_t seconds = 1000000000;
    Form.OnStarted = [&](TDownloadThread&) {
        ChangeSource(
            Source(), [](int fd) { EXPECT_EQ(::pwrite(fd, "x", 1, 299999), 1); }, ++seconds);
    };
    auto job =
        TDownloadThread::Create(Source(), Target(), 65536, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::ReadError);
    EXPECT_EQ(Form.Starts.size(), 2u);
    EXPECT_EQ(job->Detail().Reason, TransferReason::SourceChanging);
    EXPECT_EQ(job->Detail().Path, Source());
}

} // namespace
