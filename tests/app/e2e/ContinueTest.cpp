// "-continue" works through the saved queue unattended and ends by itself.
#include "ProgramRun.h"

#include <csignal>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Drives the built program through its saved queue: a test stores source and target pairs, starts
// a run with "-continue" and checks the exit status, the copied bytes and what the queue holds
// afterwards. The interrupted cases take two runs over one store: a slow first run is stopped by a
// signal partway, then an unlimited second run must finish the same target. Settings are written
// before the start they are meant for.
class ContinueTest : public ProgramRun {
protected:
    void SetUp() override { SetSetting("AutoCloseWindow", 1); }

    // Starts a copy limited to 100 KB/s and waits until part of the target is there.
    void StartLimitedCopy(const std::string& source, const std::string& target) {
        SetSetting("SpeedLimit", 100 * 1024);
        StoreQueue({{source, target}});
        Start({"-continue"});
        // At 102400 bytes a second a 600 KB source needs about six seconds, so a signal sent once
        // 150 KB are there, about 1.5 seconds in, finds the copy still under way.
        ASSERT_TRUE(WaitUntil([&] { return SizeOf(target) >= 150 * 1024; }, 30s));
        ASSERT_LT(SizeOf(target), SizeOf(source)) << "the copy was not held to its limit";
    }

    // The second run, without a limit, finishes what the first one left.
    void ContinueUnlimited() {
        SetSetting("SpeedLimit", 0);
        Start({"-continue"});
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(ExitCode, 0) << Err;
    }
};

TEST_F(ContinueTest, CopiesEveryFileAndEndsByItselfWithoutADisplay) {
    // No display and no platform named: "-continue" chooses the offscreen platform itself.
    Environment.remove("QT_QPA_PLATFORM");
    Environment.remove("DISPLAY");
    Environment.remove("WAYLAND_DISPLAY");
    std::filesystem::create_directory(Dir.Path() / "copies");
    // The empty file must still be created, since SizeOf gives -1 for a missing one; 65537 is one
    // byte past 64 KiB.
    const std::vector<std::pair<std::string, std::size_t>> files = {
        {"empty.bin", 0}, {"small.txt", 1000}, {"film.avi", 700 * 1024}, {"disk.iso", 65537}};
    std::vector<std::pair<std::string, std::string>> queue;
    for (const auto& [name, size] : files) {
        queue.emplace_back(MakeSource(name, size), Dir.File("copies/" + name));
    }
    StoreQueue(queue);

    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    for (const auto& [source, target] : queue) {
        EXPECT_EQ(SizeOf(target), SizeOf(source)) << target;
        // EXPECT_TRUE on the comparison keeps a mismatch from printing hundreds of kilobytes of
        // binary data.
        EXPECT_TRUE(Contents(target) == Contents(source)) << target;
    }
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), "") << "the finished queue is stored empty";
}

TEST_F(ContinueTest, AnEmptySavedQueueEndsAtOnce) {
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 0) << Err;
}

TEST_F(ContinueTest, AKilledCopyIsCompletedByTheNextRun) {
    const std::string source = MakeSource("film.avi", 600 * 1024);
    const std::string target = Dir.File("film-copy.avi");
    StartLimitedCopy(source, target);
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    // After SIGKILL ExitCode is -1, so only the end itself is checked here.
    ASSERT_TRUE(WaitForEnd(30s));
    ASSERT_LT(SizeOf(target), SizeOf(source));
    ASSERT_EQ(RegGet(QueueKey, "InFile0"), source) << "the interrupted file heads the queue";

    ContinueUnlimited();
    EXPECT_TRUE(Contents(target) == Contents(source));
}

TEST_F(ContinueTest, TerminationSignalsSaveTheInterruptedFileAtTheHead) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        const std::string source = MakeSource("film.avi", 600 * 1024);
        const std::string target = Dir.File("film-copy.avi");
        // The previous pass left a complete copy here, 614400 bytes; with it still in place the
        // wait for 150 KB could be met before the new run had copied anything.
        std::filesystem::remove(target);
        StartLimitedCopy(source, target);
        ::kill(static_cast<pid_t>(Program.processId()), number);
        ASSERT_TRUE(WaitForEnd(30s)) << "the program did not end on the signal";
        EXPECT_EQ(ExitCode, 0) << Err;
        EXPECT_LT(SizeOf(target), SizeOf(source));
        EXPECT_EQ(RegGet(QueueKey, "InFile0"), source);
        EXPECT_EQ(RegGet(QueueKey, "OutFile0"), target);

        ContinueUnlimited();
        EXPECT_TRUE(Contents(target) == Contents(source));
    }
}

} // namespace
