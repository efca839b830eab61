#include "TransferFixture.h"
#include "support/HeldClock.h"

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct SameFileCase {
    const char* Name;
    std::function<std::string(const std::string& source, TempDir&)> Target;
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.Name;
}

class TargetIsSourceTest : public TransferTest, public testing::WithParamInterface<SameFileCase> {};

// The source under another name is refused before anything is written, whatever its size (one
// of 65536 bytes or less would otherwise be emptied).
TEST_P(TargetIsSourceTest, IsRefusedAndTheSourceKept) {
    for (const std::int64_t size : {std::int64_t{1000}, std::int64_t{200000}}) {
        RecordingForm form;
        WriteFile(Source(), Pattern(size, 0));
        const std::string target = GetParam().Target(Source(), Dir);
        auto job = TDownloadThread::Create(Source(), target, 131072, 0, 5, form);
        EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::ReadError);
        EXPECT_EQ(job->Detail().Reason, TransferReason::TargetIsSource);
        EXPECT_EQ(job->Detail().Path, target);
        EXPECT_TRUE(form.Starts.empty());
        EXPECT_TRUE(ReadFile(Source()) == Pattern(size, 0)) << size;
        std::filesystem::remove(Dir.File("link"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, TargetIsSourceTest,
    testing::Values(SameFileCase{"SamePath",
                                 [](const std::string& source, TempDir&) { return source; }},
                    SameFileCase{"SymbolicLink",
                                 [](const std::string& source, TempDir& dir) {
                                     std::filesystem::create_symlink(source, dir.File("link"));
                                     return dir.File("link");
                                 }},
                    SameFileCase{"HardLink",
                                 [](const std::string& source, TempDir& dir) {
                                     std::filesystem::create_hard_link(source, dir.File("link"));
                                     return dir.File("link");
                                 }},
                    SameFileCase{"ThroughTheFolder",
                                 [](const std::string&, TempDir& dir) {
                                     return dir.File(".") + "/source.bin";
                                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two jobs on one target in one process: the second finds it locked while the first writes, ends
// at once and writes nothing; the first completes its copy.
TEST_F(TransferTest, ASecondJobOnTheSameTargetWritesNothing) {
    const auto source = Pattern(300000, 0);
    WriteFile(Source(), source);
    WriteFile(Target(), std::vector<char>(source.begin(), source.begin() + 200000));
    std::shared_ptr<TDownloadThread> second;
    RecordingForm secondForm;
    Form.OnStarted = [&](TDownloadThread&) {
        second = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, secondForm);
        EXPECT_EQ(static_cast<TransferOutcome>(second->WaitFor()), TransferOutcome::ReadError);
    };
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Detail().Reason, TransferReason::TargetLocked);
    EXPECT_EQ(second->Detail().Path, Target());
    EXPECT_TRUE(secondForm.Starts.empty());
    EXPECT_TRUE(ReadFile(Target()) == source);
}

// Another process holds the target (another copy of the program): the job ends at once, its
// target as the other left it.
TEST_F(TransferTest, ATargetLockedByAnotherProcessIsLeftAlone) {
    WriteFile(Source(), Pattern(1000, 0));
    WriteFile(Target(), Pattern(500, 1));
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(release[1]);
        const int fd = ::open(Target().c_str(), O_RDWR);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        char byte = locked ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(locked ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    auto job =
        TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    const auto outcome = Finish(job);
    ::close(release[1]);
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(release[0]);
    EXPECT_EQ(outcome, TransferOutcome::ReadError);
    EXPECT_EQ(job->Detail().Reason, TransferReason::TargetLocked);
    EXPECT_TRUE(Form.Starts.empty());
    EXPECT_TRUE(ReadFile(Target()) == Pattern(500, 1));
}

// The job's lock lasts as long as it writes: a stopped job lets the next one in.
TEST_F(TransferTest, AFinishedJobLetsGoOfItsTarget) {
    WriteFile(Source(), Pattern(300000, 0));
    Form.OnProgress = [](TDownloadThread& job) { job.RequestStop(); };
    EXPECT_EQ(Run(), TransferOutcome::Paused);
    RecordingForm next;
    auto job = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, next);
    EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::Completed);
    EXPECT_TRUE(ReadFile(Target()) == Pattern(300000, 0));
}

// A stored compensation at either 32-bit end neither puts the worker to sleep for weeks nor
// cancels the pacing: no sleep is longer than the block's target time, 167 ms for 17066 bytes at
// 100 KB/s, and the job hands back a compensation within it.
TEST_F(TransferTest, ACompensationAtEitherEndIsBoundByTheTargetTime) {
    for (const std::int32_t stored :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        RecordingForm form;
        WriteFile(Source(), Pattern(17066 * 3, 0));
        std::filesystem::remove(Target());
        ScriptedClock clock;
        auto job =
            TDownloadThread::Create(Source(), Target(), 131072, 100 * 1024, stored, form, clock);
        EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::Completed);
        ASSERT_EQ(clock.Sleeps.size(), stored < 0 ? 3u : 0u);
        for (const std::int64_t sleep : clock.Sleeps) {
            EXPECT_EQ(sleep, 167);
        }
        EXPECT_EQ(job->Sample().Compensation, stored < 0 ? -166 : 166);
    }
}

} // namespace

namespace {

// A job let go while it hangs keeps its target locked for as long as it lives, so no new job
// writes that target under it; once it has ended, the next job copies it. Nothing of the job that
// was let go reaches its receiver.
TEST_F(TransferTest, AJobLetGoKeepsItsTargetFromOthersUntilItEnds) {
    WriteFile(Source(), Pattern(300000, 0));
    HeldClock clock;
    auto hung = TDownloadThread::Create(Source(), Target(), 131072, 100 * 1024, 0, Form, clock);
    while (Form.Starts.empty()) {
        EXPECT_FALSE(hung->WaitFor(std::chrono::milliseconds(20))); // serves its start
    }
    ASSERT_TRUE(clock.AwaitSleep());
    EXPECT_FALSE(hung->WaitFor(std::chrono::milliseconds(20)));
    const std::size_t heard = Form.Progress.size() + Form.Finishes.size();
    hung->LetGo();
    std::weak_ptr<TDownloadThread> watched = hung;
    hung.reset();

    RecordingForm second;
    auto blocked = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, second);
    EXPECT_EQ(static_cast<TransferOutcome>(blocked->WaitFor()), TransferOutcome::ReadError);
    EXPECT_EQ(blocked->Detail().Reason, TransferReason::TargetLocked);

    clock.Release();
    while (!watched.expired()) {
        std::this_thread::yield(); // the worker runs on to its end by itself
    }
    EXPECT_EQ(Form.Progress.size() + Form.Finishes.size(), heard);
    RecordingForm third;
    auto next = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, third);
    EXPECT_EQ(static_cast<TransferOutcome>(next->WaitFor()), TransferOutcome::Completed);
    EXPECT_TRUE(ReadFile(Target()) == Pattern(300000, 0));
}

} // namespace
