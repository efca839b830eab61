// One run owns the stored queue: later starts on the same store hand over and end, and none of
// them writes the queue.
#include "ProgramRun.h"
#include "desktop/PrivateBus.h"

#include <QElapsedTimer>
#include <csignal>
#include <filesystem>
#include <memory>

using namespace std::chrono_literals;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// How the owner is found: with a session bus of the test's own, or through the sockets alone.
class QueueOwnerRunTest : public ProgramRun, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            Bus = std::make_unique<PrivateBus>();
            Environment.insert("DBUS_SESSION_BUS_ADDRESS", Bus->Address);
        } else {
            Environment.remove("DBUS_SESSION_BUS_ADDRESS");
        }
    }
    void TearDown() override {
        if (Program.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(Program.processId()), SIGCONT);
            Program.kill();
            Program.waitForFinished(10000);
        }
    }

    // A -continue run that copies the first of `Queue` at 100 KB/s, and has begun to.
    void StartOwner() {
        First = MakeSource("first.avi", 3 << 20);
        Second = MakeSource("second.avi", 1000);
        Queue = {{First, Dir.File("first-copy.avi")}, {Second, Dir.File("second-copy.avi")}};
        SetSetting("SpeedLimit", 100 * 1024);
        StoreQueue(Queue);
        Start({"-continue"});
        ASSERT_TRUE(WaitUntil([&] { return SizeOf(Queue[0].second) > 0; }, 30s));
    }

    struct Later {
        int ExitCode = -1;
        std::string Err;
        std::int64_t Milliseconds = 0;
    };
    // A later start on the same store, run to its end.
    Later StartLater(const QStringList& arguments) {
        QProcess later;
        later.setProcessEnvironment(Environment);
        QElapsedTimer clock;
        clock.start();
        later.start(NETCARRY_PATH, arguments);
        EXPECT_TRUE(later.waitForFinished(30000));
        return {later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1,
                later.readAllStandardError().toStdString(), clock.elapsed()};
    }

    // The stored queue, entry by entry.
    Entries StoredQueue() {
        Entries entries;
        for (int n = 0;; ++n) {
            const std::string index = std::to_string(n);
            const std::string source = RegGet(QueueKey, "InFile" + index);
            if (source.empty()) {
                return entries;
            }
            entries.emplace_back(source, RegGet(QueueKey, "OutFile" + index));
        }
    }

    // Ends the owner as a kill does, which saves the queue.
    void EndOwner() {
        Program.terminate();
        ASSERT_TRUE(WaitForEnd(30s));
        EXPECT_EQ(ExitCode, 0) << Err;
    }

    std::unique_ptr<PrivateBus> Bus;
    std::string First;
    std::string Second;
    Entries Queue;
};

} // namespace

// A second unattended run while one works ends at once, and the owner's queue stays whole.
TEST_P(QueueOwnerRunTest, ASecondContinueEndsAtOnceBesideTheOwner) {
    ASSERT_NO_FATAL_FAILURE(StartOwner());
    const Later later = StartLater({"-continue"});
    EXPECT_EQ(later.ExitCode, 0) << later.Err;
    EXPECT_NE(later.Err.find("очередь ведёт другой запуск Netcarry"), std::string::npos)
        << later.Err;
    EXPECT_LT(later.Milliseconds, 5000);
    EXPECT_EQ(Program.state(), QProcess::Running);
    ASSERT_NO_FATAL_FAILURE(EndOwner());
    EXPECT_EQ(StoredQueue(), Queue);
}

// Files need a window, and the owner has none: refused, nothing queued, nothing saved.
TEST_P(QueueOwnerRunTest, FilesForAnOwnerWithoutAWindowAreRefused) {
    ASSERT_NO_FATAL_FAILURE(StartOwner());
    const std::string film = MakeSource("film.avi", 1000);
    for (const QStringList& arguments :
         {QStringList{QString::fromStdString(film)}, QStringList{}}) {
        const Later later = StartLater(arguments);
        EXPECT_EQ(later.ExitCode, 1) << later.Err;
        EXPECT_NE(later.Err.find("Netcarry уже работает без окна (netcarry -continue)"),
                  std::string::npos)
            << later.Err;
    }
    ASSERT_NO_FATAL_FAILURE(EndOwner());
    EXPECT_EQ(StoredQueue(), Queue);
}

// An owner that hangs holds a later start no longer than the limit, and the store is not touched.
TEST_P(QueueOwnerRunTest, AStoppedOwnerIsGivenUpAfterTheLimit) {
    ASSERT_NO_FATAL_FAILURE(StartOwner());
    const auto owner = static_cast<pid_t>(Program.processId());
    ::kill(owner, SIGSTOP);
    const std::string before = std::filesystem::exists(Dir.File("config/netcarry/registry.sqlite3"))
                                   ? Contents(Dir.File("config/netcarry/registry.sqlite3"))
                                   : "";
    for (const QStringList& arguments :
         {QStringList{"-continue"}, QStringList{QString::fromStdString(MakeSource("x.avi", 10))}}) {
        const Later later = StartLater(arguments);
        EXPECT_EQ(later.ExitCode, 1) << later.Err;
        EXPECT_NE(later.Err.find("не ответило за 5 с"), std::string::npos) << later.Err;
        EXPECT_GE(later.Milliseconds, 4500);
        EXPECT_LT(later.Milliseconds, 9000);
    }
    EXPECT_EQ(Contents(Dir.File("config/netcarry/registry.sqlite3")), before);
    ::kill(owner, SIGCONT);
    ASSERT_NO_FATAL_FAILURE(EndOwner());
    EXPECT_EQ(StoredQueue(), Queue);
}

// A session bus that hangs hides nobody: the owner is found through its sockets in time.
TEST_P(QueueOwnerRunTest, AHungBusDoesNotHideTheOwner) {
    if (!Bus) {
        GTEST_SKIP() << "needs the bus";
    }
    ASSERT_NO_FATAL_FAILURE(StartOwner());
    Bus->Stop();
    const Later later = StartLater({"-continue"});
    Bus->Continue();
    EXPECT_EQ(later.ExitCode, 0) << later.Err;
    EXPECT_LT(later.Milliseconds, 5000);
    ASSERT_NO_FATAL_FAILURE(EndOwner());
    EXPECT_EQ(StoredQueue(), Queue);
}

// The kernel lets a killed owner's lock go; its socket, left behind, blocks nobody.
TEST_P(QueueOwnerRunTest, AKilledOwnersSocketAndLockDoNotBlockTheNext) {
    ASSERT_NO_FATAL_FAILURE(StartOwner());
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    ASSERT_TRUE(WaitForEnd(30s));
    const std::string store = Dir.File("config/netcarry/registry.sqlite3");
    ASSERT_TRUE(std::filesystem::exists(store + ".lock"));
    ASSERT_TRUE(std::filesystem::exists(store + ".socket"));
    SetSetting("SpeedLimit", 0);
    SetSetting("AutoCloseWindow", 1);
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(Queue[0].second) == Contents(First));
    EXPECT_TRUE(Contents(Queue[1].second) == Contents(Second));
    EXPECT_EQ(StoredQueue(), Entries{});
    EXPECT_FALSE(std::filesystem::exists(store + ".socket")); // an owner takes its socket away
}

INSTANTIATE_TEST_SUITE_P(Finding, QueueOwnerRunTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnASessionBus" : "ThroughTheSockets";
                         });
