// The program ended by SIGTERM while its copy hangs in a read from a share whose daemon the test
// stops in the middle of the copy, inside the hung-mount fixture run with --answering.
//
// Once the daemon has taken a read, the thread waiting for it cannot be ended, not even by
// SIGKILL, until the daemon goes on: the process is not reaped before that. What the program
// did is therefore told by its main thread, which has reached the end of the process when the
// kernel shows it as a zombie, and by the store, read with netcarry-reg, which never touches the
// share.
#include "../e2e/ProgramRun.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>

using namespace std::chrono_literals;

namespace {

// The scheduling state of a process's task as /proc shows it: 'R', 'S', 'D', 'T', 'Z', ...; '\0'
// when the task is gone.
char TaskState(pid_t process, pid_t task) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/task/" + std::to_string(task) +
                       "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return '\0';
    }
    // "pid (comm) state ...": the name may hold spaces and parentheses, the last ')' ends it.
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '\0';
}

class TerminationInHungRead : public ProgramRun {
protected:
    void SetUp() override {
        const char* mount = std::getenv("NETCARRY_HUNG_MOUNT");
        const char* daemon = std::getenv("NETCARRY_HUNG_DAEMON");
        if (mount == nullptr || daemon == nullptr) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
        Daemon = static_cast<pid_t>(std::atoi(daemon));
        if (TaskState(Daemon, Daemon) == 'T') {
            Daemon = 0;
            GTEST_SKIP()
                << "the share's daemon is stopped already: run the fixture with --answering";
        }
        Mount = mount;
        Backing = std::getenv("NETCARRY_HUNG_SOURCE");
        // Environment of the program too: the sanitizer's leak check at its end would stop every
        // thread with ptrace and wait for ever on the one the stopped daemon holds.
        Environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    }

    void TearDown() override {
        // Before anything else: until the daemon goes on, the program's process cannot end.
        ContinueDaemon();
        if (Program.state() != QProcess::NotRunning) {
            WaitForEnd(30s);
        }
    }

    void StopDaemon() {
        ASSERT_EQ(::kill(Daemon, SIGSTOP), 0);
        DaemonStopped = true;
    }
    void ContinueDaemon() {
        if (DaemonStopped) {
            ::kill(Daemon, SIGCONT);
            DaemonStopped = false;
        }
    }

    // A file on the share, written through the folder behind it.
    std::string MakeShareSource(const std::string& name, std::size_t size) const {
        WriteSourceBytes(Backing + "/" + name, size);
        return Mount + "/" + name;
    }

    // The copy has run out of what the kernel had cached of the share and waits in a read: the
    // target has stopped growing for far longer than the pause between two paced blocks.
    bool WaitUntilTargetStalls(const std::string& target) {
        std::int64_t size = SizeOf(target);
        auto grown = std::chrono::steady_clock::now();
        return WaitUntil(
            [&] {
                const std::int64_t now = SizeOf(target);
                if (now != size) {
                    size = now;
                    grown = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - grown > 1500ms;
            },
            60s);
    }

    pid_t ProgramId() const { return static_cast<pid_t>(Program.processId()); }
    // The main thread has returned from main and ended (a zombie beside the held thread), or
    // the whole process has.
    bool MainThreadEnded() const {
        const char state = TaskState(ProgramId(), ProgramId());
        return state == 'Z' || state == 'X' || state == '\0';
    }

    pid_t Daemon = 0;
    bool DaemonStopped = false;
    std::string Mount;
    std::string Backing;
};

TEST_F(TerminationInHungRead, SigtermEndsTheRunWithinFiveSecondsWithTheQueueAndSettingsSaved) {
    const std::string source = MakeShareSource("film.avi", 4 * 1024 * 1024);
    const std::string target = Dir.File("film-copy.avi");
    SetSetting("AutoSave", 1);
    SetSetting("SpeedLimit", 100 * 1024);
    // The limit makes the job start with a far smaller block, which the run takes back into the
    // settings: the stored value changes only when the end saves them.
    SetSetting("BlockSize", 128 * 1024);
    StoreQueue({{source, target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(target) >= 32 * 1024; }, 30s));

    StopDaemon();
    ASSERT_TRUE(WaitUntilTargetStalls(target)) << "the copy did not come to a read of the share";
    ASSERT_FALSE(MainThreadEnded());
    const std::int64_t copied = SizeOf(target);

    ASSERT_EQ(::kill(ProgramId(), SIGTERM), 0);
    EXPECT_TRUE(WaitUntil([&] { return MainThreadEnded(); }, 5s))
        << "the program had not ended five seconds after SIGTERM";
    // Read with the daemon still stopped. The stored queue has held the current file at its head
    // since the copy began; that the end saved is shown by the tuned block size.
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), source);
    EXPECT_EQ(RegGet(QueueKey, "OutFile0"), target);
    EXPECT_EQ(RegGet(QueueKey, "InFile1"), "");
    EXPECT_NE(RegGet(SettingsKey, "BlockSize"), std::to_string(128 * 1024))
        << "the settings were not saved at the end";

    ContinueDaemon();
    ASSERT_TRUE(WaitForEnd(30s)) << "the process did not end once the share answered";
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_NE(Err.find("источник не отвечает"), std::string::npos)
        << "the job was not let go as hung: " << Err;
    EXPECT_EQ(SizeOf(target), copied) << "the hung read wrote after the end";

    // The next run finishes the file from the partial target, byte for byte.
    SetSetting("SpeedLimit", 0);
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(60s));
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(Backing + "/film.avi"));
}

} // namespace
