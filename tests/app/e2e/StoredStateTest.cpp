// What a run leaves in the store: only what it loaded goes back, a finished file leaves the queue
// at once, and a store that cannot be used is left alone.
#include "ProgramRun.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

class StoredStateTest : public ProgramRun {
protected:
    // Waits until stderr names `text`; the program goes on running.
    bool ErrNames(const std::string& text) {
        return WaitUntil(
            [&] {
                Program.waitForReadyRead(20);
                Err += Program.readAllStandardError().toStdString();
                return Err.find(text) != std::string::npos;
            },
            30s);
    }
};

TEST_F(StoredStateTest, WhatWasNeverLoadedIsNotSavedOver) {
    struct Case {
        const char* What;
        QStringList Arguments;
        // A value of the wrong type: it stops the start-up before the queue is loaded. An
        // unattended "-continue" then ends by itself; the idle window waits until it is stopped.
        const char* Name = nullptr;
        const char* Type = nullptr;
        const char* Data = nullptr;
        int Status = 0;
    };
    const QString film = QString::fromStdString(MakeSource("film.avi", 1000));
    for (const Case& c : {
             Case{"AutoCloseWindow as text", {"-continue"}, "AutoCloseWindow", "REG_SZ", "1", 1},
             Case{"SaveToPath as a number", {}, "SaveToPath", "REG_DWORD", "5"},
             Case{"ResumeTime as text", {"-continue"}, "ResumeTime", "REG_SZ", "10", 1},
             // The offscreen platform cancels the save dialog: nothing is queued.
             Case{"a cancelled first save dialog", {film}},
             Case{"a lone switch", {"-h"}, nullptr, nullptr, nullptr, 1},
         }) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(Dir.Path() / "config" / "netcarry");
        SetSetting("SpeedLimit", 102400);
        Reg({"set", QString::fromStdString(SettingsKey), "SourcePath", "REG_SZ", "/mnt/share/"});
        StoreQueue({{"/mnt/share/old.avi", "/copies/old.avi"}});
        if (c.Name != nullptr) {
            Reg({"set", QString::fromStdString(SettingsKey), c.Name, c.Type, c.Data});
        }
        Err.clear();
        Start(c.Arguments);
        if (c.Name != nullptr && c.Arguments.isEmpty()) {
            ASSERT_TRUE(ErrNames(c.Name)) << Err;
            Program.terminate();
        }
        ASSERT_TRUE(WaitForEnd(30s));
        EXPECT_EQ(ExitCode, c.Status) << Err;
        EXPECT_EQ(RegGet(QueueKey, "InFile0"), "/mnt/share/old.avi");
        EXPECT_EQ(RegGet(SettingsKey, "SpeedLimit"), "102400");
        EXPECT_EQ(RegGet(SettingsKey, "SourcePath"), "/mnt/share/");
        if (c.Name != nullptr) {
            EXPECT_EQ(RegGet(SettingsKey, c.Name), c.Data);
        }
    }
}

TEST_F(StoredStateTest, AKillBetweenTwoFilesLosesNoneAndCopiesNoneAgain) {
    const std::string first = MakeSource("first.txt", 1000);
    const std::string second = MakeSource("second.avi", 600 * 1024);
    const std::string firstCopy = Dir.File("first-copy.txt");
    const std::string secondCopy = Dir.File("second-copy.avi");
    SetSetting("SpeedLimit", 100 * 1024); // the second file takes seconds
    StoreQueue({{first, firstCopy}, {second, secondCopy}});
    Start({"-continue"});
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(secondCopy) > 0; }, 30s));
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), second);
    EXPECT_EQ(RegGet(QueueKey, "InFile1"), "");

    // The finished file's source has gone from the share: a run that took it up again would stop
    // at a read error there.
    std::filesystem::remove(first);
    SetSetting("SpeedLimit", 0);
    SetSetting("AutoCloseWindow", 1);
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_EQ(SizeOf(firstCopy), 1000);
    EXPECT_TRUE(Contents(secondCopy) == Contents(second));
}

// In a long queue the finished files are counted at the head of the stored entries rather than
// removed: a kill then leaves the count, and the next run skips exactly those files.
TEST_F(StoredStateTest, AKillInALongQueueLeavesTheFinishedFilesCounted) {
    std::vector<std::pair<std::string, std::string>> queue;
    std::vector<std::string> finished;
    for (int n = 0; n < 3; ++n) {
        finished.push_back(MakeSource("done-" + std::to_string(n) + ".txt", 100));
        queue.emplace_back(finished.back(), finished.back() + ".copy");
    }
    const std::string slow = MakeSource("slow.avi", 600 * 1024);
    queue.emplace_back(slow, Dir.File("slow-copy.avi"));
    for (int n = 0; n < 40; ++n) {
        const std::string later = MakeSource("later-" + std::to_string(n) + ".txt", 100);
        queue.emplace_back(later, later + ".copy");
    }
    SetSetting("SpeedLimit", 100 * 1024);
    StoreQueue(queue);
    Start({"-continue"});
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(Dir.File("slow-copy.avi")) > 0; }, 30s));
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(RegGet(QueueKey, "FinishedEntries"), "3");
    EXPECT_EQ(RegGet(QueueKey, "InFile3"), slow);

    for (const std::string& source : finished) {
        std::filesystem::remove(source); // taken up again, it would stop the run at a read error
    }
    SetSetting("SpeedLimit", 0);
    SetSetting("AutoCloseWindow", 1);
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(Dir.File("slow-copy.avi")) == Contents(slow));
    for (std::size_t n = 4; n < queue.size(); ++n) {
        EXPECT_EQ(SizeOf(queue[n].second), 100) << queue[n].second;
    }
    EXPECT_EQ(RegGet(QueueKey, "FinishedEntries"), "");
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), "");
}

TEST_F(StoredStateTest, AStoreThatCannotBeUsedIsNamedAndLeftAlone) {
    const std::string folder = Dir.File("config/netcarry");
    // Where the store's folder should be there is a file of the user's.
    std::ofstream(folder) << "notes\n";
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 1);
    EXPECT_NE(Err.find(folder), std::string::npos) << Err;
    EXPECT_EQ(Contents(folder), "notes\n");
}

// The damaged store is moved aside with the queue it held and a new one is made: with nothing to
// copy the run has still not done what it was started for.
TEST_F(StoredStateTest, ADamagedStoreEndsAnUnattendedRunWithStatus1) {
    const std::string store = Dir.File("config/netcarry/registry.sqlite3");
    std::filesystem::create_directories(Dir.File("config/netcarry"));
    std::filesystem::permissions(Dir.File("config/netcarry"), std::filesystem::perms(0700));
    std::ofstream(store) << "not a database";
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 1) << Err;
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.File("config/netcarry"))) {
        if (entry.path().filename().string().starts_with("registry.sqlite3.damaged-")) {
            aside = entry.path().string();
        }
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(Contents(aside), "not a database");
    EXPECT_NE(Err.find("moved to '" + aside + "'"), std::string::npos) << Err;
}

TEST_F(StoredStateTest, AStoreOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the store to another user";
    }
    // Another user's queue would copy that user's file over one of ours.
    const std::string source = MakeSource("theirs.txt", 1000);
    const std::string target = Dir.File("ours.txt");
    StoreQueue({{source, target}});
    const std::filesystem::path folder = Dir.Path() / "config" / "netcarry";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 1);
    EXPECT_NE(Err.find("'" + folder.string() + "'"), std::string::npos) << Err;
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
