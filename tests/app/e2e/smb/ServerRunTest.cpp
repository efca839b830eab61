// "-continue" with sources on the private smbd (tests/support/PrivateSmbd.sh), its passwords in
// the private keyring of tests/support/PrivateKeyring.sh: the program as a cron job runs it.
#include "../ProgramRun.h"
#include "../WalkedQueue.h"
#include "desktop/NetworkPasswordAsks.h"
#include "support/PrivateSmbServer.h"
#include "support/ServerTreeFixture.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

class ServerRunTest : public ProgramRun {
protected:
    void SetUp() override {
        const std::optional<PrivateSmbServer> server = PrivateSmbServer::FromEnvironment();
        if (!server) {
            GTEST_SKIP() << "no private smbd: run this test through tests/support/PrivateSmbd.sh";
        }
        Server = *server;
        SetSetting("AutoCloseWindow", 1);
    }
    void TearDown() override {
        if (!Server.Host.empty()) {
            PrivateSmbServer::Control("start");
        }
        // Whatever the run said, it never said the password.
        if (!Server.Password.empty()) {
            EXPECT_EQ(Err.find(Server.Password), std::string::npos) << "a password reached stderr";
        }
    }

    // A source file in a share's folder, readable by the share's users.
    std::string Put(const std::string& folder, const std::string& name, std::size_t size) {
        const std::string path = folder + "/" + name;
        WriteSourceBytes(path, size);
        ::chmod(path.c_str(), 0644);
        return path;
    }
    std::string Address(const std::string& share, const std::string& name) const {
        return "smb://" + Server.Host + "/" + share + "/" + name;
    }
    bool KeyringThere() const { return std::getenv("NETCARRY_KEYRING_PID") != nullptr; }

    PrivateSmbServer Server;
};

TEST_F(ServerRunTest, AGuestShareIsCopiedUnattended) {
    const std::string source = Put(Server.PublicDir, "film.avi", 3 * 1024 * 1024 + 11);
    const std::string target = Dir.File("film.avi");
    StoreQueue({{Address("public", "film.avi"), target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
}

// A folder on the guest share, walked as the window walks it, copied by the unattended run: the
// copy is the server's tree, its folders with the server's times.
TEST_F(ServerRunTest, AFolderOnTheServerIsCopiedWholeUnattended) {
    ServerTreeFixture tree(Server.PublicDir, "Сезон 2");
    const QByteArray into = QByteArray::fromStdString(Dir.File("into")) + '/';
    std::filesystem::create_directory(Dir.File("into"));
    ASSERT_EQ(StoreWalkedFolder(QByteArray::fromStdString(Address("public", "Сезон 2")), into,
                                Dir.File("config") + "/netcarry/registry.sqlite3",
                                std::chrono::milliseconds(10000)),
              ServerTreeFixture::FilesInOrder().size());
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_EQ(tree.Differences(Dir.File("into/Сезон 2")).toStdString(), "") << Err;
    EXPECT_EQ(Err.find("не перенесены"), std::string::npos) << Err;
    EXPECT_EQ(RegGet("\\Software\\Quellvane\\Netcarry\\Folder Copies", "Source0"), "")
        << "a folder whose last file is done is forgotten";
}

// Nobody to ask and nothing stored: the run ends with 1, the line names the server and why, and
// nothing is written.
TEST_F(ServerRunTest, NoPasswordUnattendedEndsWithOneAndTouchesNoTarget) {
    Put(Server.PrivateDir, "closed.bin", 100 * 1024);
    const std::string target = Dir.File("closed.bin");
    SetSetting("AutoResume", 1);
    StoreQueue({{Address("private", "closed.bin"), target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 1) << Err;
    EXPECT_NE(Err.find("нет пароля для smb://" + Server.Host), std::string::npos) << Err;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), Address("private", "closed.bin"));
}

// The password the file manager saved (GNOME's schema) is found, without a keyring prompt.
TEST_F(ServerRunTest, ThePasswordInTheSecretStoreLetsTheRunIn) {
    if (!KeyringThere()) {
        GTEST_SKIP() << "no private keyring: run through tests/support/PrivateKeyring.sh";
    }
    const std::string source = Put(Server.PrivateDir, "saved.bin", 2 * 1024 * 1024);
    const std::string target = Dir.File("saved.bin");
    std::string problem;
    ASSERT_TRUE(StoreSmbPasswordWithin({Server.Host, "private", "", "", false, 0},
                                       SmbLogin("", Server.User, Server.Password), &problem,
                                       AskLimit(10000)))
        << problem;
    StoreQueue({{Address("private", "saved.bin"), target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
}

// The server goes away under a copy held to a limit and comes back: the read error resumes by
// itself as soon as the server answers, to an identical copy.
TEST_F(ServerRunTest, AServerThatComesBackIsResumedByItself) {
    const std::string source = Put(Server.PublicDir, "long.bin", 1024 * 1024);
    const std::string target = Dir.File("long.bin");
    SetSetting("SpeedLimit", 200 * 1024);
    SetSetting("AutoResume", 1);
    SetSetting("ResumeTime", 60); // far beyond the test: the check of the source resumes it
    StoreQueue({{Address("public", "long.bin"), target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(target) >= 100 * 1024; }, 30s));
    ASSERT_EQ(PrivateSmbServer::Control("stop"), 0);
    std::this_thread::sleep_for(1500ms); // the job meets the dead server meanwhile
    ASSERT_EQ(PrivateSmbServer::Control("start"), 0);
    ASSERT_TRUE(WaitForEnd(60s));
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_NE(Err.find("ошибка чтения"), std::string::npos)
        << "the server's end was not a read error";
    EXPECT_TRUE(Contents(target) == Contents(source));
}

// The link stops carrying anything mid-copy: a termination still ends the program at once.
TEST_F(ServerRunTest, AStalledLinkDoesNotHoldTheEndOfTheProgram) {
    const char* relayHost = std::getenv("NETCARRY_RELAY_HOST");
    const char* relayPid = std::getenv("NETCARRY_RELAY_PID");
    if (relayHost == nullptr || relayPid == nullptr) {
        GTEST_SKIP() << "no relay: run through PrivateSmbd.sh --delay";
    }
    Put(Server.PublicDir, "stalled.bin", 2 * 1024 * 1024);
    const std::string target = Dir.File("stalled.bin");
    SetSetting("SpeedLimit", 200 * 1024);
    StoreQueue({{"smb://" + std::string(relayHost) + "/public/stalled.bin", target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitUntil([&] { return SizeOf(target) >= 100 * 1024; }, 30s));
    const pid_t relay = static_cast<pid_t>(std::stol(relayPid));
    ::kill(relay, SIGUSR1);
    std::this_thread::sleep_for(500ms);
    ::kill(static_cast<pid_t>(Program.processId()), SIGTERM);
    const bool ended = WaitForEnd(10s);
    ::kill(relay, SIGUSR2);
    ASSERT_TRUE(ended) << "the program hung on the stalled link";
    EXPECT_EQ(RegGet(QueueKey, "InFile0"),
              "smb://" + std::string(relayHost) + "/public/stalled.bin");
}

} // namespace
