#include "TransferFixture.h"
#include "support/FailingCopyCalls.h"

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

void WriteAt(const std::string& path, std::int64_t offset, char byte) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, &byte, 1, offset), 1);
    ::close(fd);
}

struct VerifyCase {
    const char* Name;
    std::optional<std::int64_t> PartialTarget; // a partial copy there before the job
    std::optional<std::int64_t> DamagedAt;     // a target byte changed behind the job's back
    TransferOutcome Outcome;
};

void PrintTo(const VerifyCase& c, std::ostream* out) {
    *out << c.Name;
}

class VerifyTest : public TransferTest, public testing::WithParamInterface<VerifyCase> {};

// With verify on, a completed copy is read back from the disk and compared with the source, its
// earlier part included when it was resumed; a copy that differs ends as a read error that says so.
TEST_P(VerifyTest, ComparesTheWholeCopyWithItsSource) {
    const auto& c = GetParam();
    const auto source = Pattern(1 << 20, 0);
    WriteFile(Source(), source);
    if (c.PartialTarget) {
        WriteFile(Target(), std::vector<char>(source.begin(), source.begin() + *c.PartialTarget));
    }
    Options.Verify = true;
    Form.OnProgress = [&](TDownloadThread&) {
        if (c.DamagedAt && Form.Progress.size() == 1) {
            WriteAt(Target(), *c.DamagedAt, static_cast<char>(~source[*c.DamagedAt]));
        }
    };
    auto job =
        TDownloadThread::Create(Source(), Target(), 65536, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), c.Outcome);
    EXPECT_EQ(job->Way(), CopyWay::ReadWrite) << "verify takes the way that sees the bytes";
    if (c.Outcome == TransferOutcome::Completed) {
        EXPECT_EQ(job->Detail().Reason, TransferReason::None);
        EXPECT_TRUE(ReadFile(Target()) == source);
    } else {
        EXPECT_EQ(job->Detail().Reason, TransferReason::CopyDiffers);
        EXPECT_EQ(job->Detail().Path, Target());
        const TransferSample counters = job->Sample();
        EXPECT_TRUE(counters.Verifying);
        EXPECT_EQ(counters.VerifiedBytes, 1 << 20) << "the whole target was read back";
        EXPECT_EQ(counters.TotalSize, 1 << 20) << "the counters stay, as after any read error";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, VerifyTest,
    testing::Values(VerifyCase{"Good", std::nullopt, std::nullopt, TransferOutcome::Completed},
                    VerifyCase{"ChangedBehindItsBack", std::nullopt, 7, TransferOutcome::ReadError},
                    VerifyCase{"Resumed", 600000, std::nullopt, TransferOutcome::Completed},
                    // the resume window matches, but the earlier part of the target was damaged
                    VerifyCase{"ResumedOverADamagedStart", 600000, 3, TransferOutcome::ReadError}),
    [](const auto& info) { return std::string(info.param.Name); });

enum class VerifiedPhase { CheckingTheStart, Copying, Verifying };

struct StopCase {
    const char* Name;
    VerifiedPhase Phase;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.Name;
}

class VerifiedStopTest : public TransferTest, public testing::WithParamInterface<StopCase> {};

// A stop in any phase of a verified copy pauses the job, as any other stop does, and the next
// start completes it, verified.
TEST_P(VerifiedStopTest, PausesAndTheNextStartVerifies) {
    const auto phase = GetParam().Phase;
    const auto source = Pattern(1 << 20, 0);
    WriteFile(Source(), source);
    const std::vector<char> partial(source.begin(), source.begin() + 900000);
    WriteFile(Target(), partial);
    Options.Verify = true;
    std::atomic<TDownloadThread*> running = nullptr;
    FailingCalls calls;
    calls.BeforeReadAt = [&] {
        TDownloadThread* job = running.load();
        if (job == nullptr) {
            return;
        }
        const TransferSample now = job->Sample();
        if ((phase == VerifiedPhase::CheckingTheStart && now.CheckingStart &&
             now.CheckedBytes > 0) ||
            (phase == VerifiedPhase::Verifying && now.Verifying)) {
            job->RequestStop();
        }
    };
    Options.Calls = &calls;
    Form.OnStarted = [&](TDownloadThread& job) { running = &job; };
    Form.OnProgress = [&](TDownloadThread& job) {
        if (phase == VerifiedPhase::Copying) {
            job.RequestStop();
        }
    };
    EXPECT_EQ(Run(), TransferOutcome::Paused);
    ASSERT_GE(std::filesystem::file_size(Target()), 900000u);

    RecordingForm next;
    JobOptions verified{.Verify = true, .WaitForProgress = true};
    auto job =
        TDownloadThread::Create(Source(), Target(), 131072, 0, 5, next, SystemClock(), verified);
    EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::Completed);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

INSTANTIATE_TEST_SUITE_P(Phases, VerifiedStopTest,
                         testing::Values(StopCase{"WhileCheckingTheStart",
                                                  VerifiedPhase::CheckingTheStart},
                                         StopCase{"WhileCopying", VerifiedPhase::Copying},
                                         StopCase{"WhileVerifying", VerifiedPhase::Verifying}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The earlier part of a verified resume is read again at the speed limit, block by block, as the
// copy is: at 100 KB/s the 834464 bytes before the resume offset take 49 blocks of 17066 bytes,
// each followed by its sleep, before the first block is copied; the tick sees them counted.
TEST_F(TransferTest, CheckingTheStartKeepsTheSpeedLimit) {
    const auto source = Pattern(1 << 20, 0);
    WriteFile(Source(), source);
    WriteFile(Target(), std::vector<char>(source.begin(), source.begin() + 900000));
    Options.Verify = true;
    ScriptedClock clock;
    clock.ElapsedMs = 20;
    std::atomic<TDownloadThread*> running = nullptr;
    std::atomic<int> sleepsWhileChecking = 0;
    std::atomic<std::int64_t> checkedBytes = 0;
    clock.OnSleep = [&] {
        const TransferSample now = running.load()->Sample();
        if (now.CheckingStart) {
            ++sleepsWhileChecking;
            checkedBytes = now.CheckedBytes;
        }
    };
    Form.OnStarted = [&](TDownloadThread& job) { running = &job; };
    EXPECT_EQ(Run(131072, 100 * 1024, 5, clock), TransferOutcome::Completed);
    EXPECT_EQ(sleepsWhileChecking, 49);
    EXPECT_EQ(checkedBytes, 900000 - 65536);
    EXPECT_EQ(clock.Sleeps.front(), 166 - 5 - 20);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

// A completed copy's data is on the disk before the window hears of it, so that the queue never
// records as done a file that a power cut would leave short; a flush that fails is a write error.
TEST_F(TransferTest, ACompletedCopyIsOnTheDiskBeforeItIsReported) {
    for (const bool verify : {false, true}) {
        for (const int error : {0, EIO}) {
            RecordingForm form;
            WriteFile(Source(), Pattern(300000, 0));
            std::filesystem::remove(Target());
            FailingCalls calls;
            calls.SyncError = error;
            int syncsAtFinish = -1;
            form.OnFinished = [&] { syncsAtFinish = calls.Syncs; };
            JobOptions options{.Verify = verify, .WaitForProgress = true, .Calls = &calls};
            auto job = TDownloadThread::Create(Source(), Target(), 65536, 0, 5, form, SystemClock(),
                                               options);
            const auto outcome = static_cast<TransferOutcome>(job->WaitFor());
            EXPECT_EQ(syncsAtFinish, 1) << verify << error;
            EXPECT_EQ(outcome,
                      error == 0 ? TransferOutcome::Completed : TransferOutcome::WriteError);
            if (error != 0) {
                EXPECT_EQ(job->Detail().Reason, TransferReason::Write);
                EXPECT_EQ(job->Detail().Error, EIO);
            }
        }
    }
}

// A finished copy keeps the source's modification time; a paused one does not need to.
TEST_F(TransferTest, ACompletedCopyKeepsTheSourcesTime) {
    WriteFile(Source(), Pattern(300000, 0));
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Source().c_str(), times, 0), 0);
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    struct stat target {};
    ASSERT_EQ(::stat(Target().c_str(), &target), 0);
    EXPECT_EQ(target.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(target.st_mtim.tv_nsec, 250000000);
}

} // namespace
