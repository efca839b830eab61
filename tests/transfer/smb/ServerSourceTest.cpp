// Jobs whose source is on the private smbd of tests/support/PrivateSmbd.sh (label shares).
#include "support/ListedLogins.h"
#include "support/SmbServerFixture.h"
#include "support/TempDir.h"
#include "transfer/JobLogins.h"
#include "transfer/SmbReader.h"
#include "transfer/TransferFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The logins a test lists, handed out in turn, and the requests and let-ins seen. Asked on the
// job's worker.
class ListedJobLogins final : public JobLogins {
public:
    explicit ListedJobLogins(std::deque<SmbLogin> logins) : Listed(std::move(logins)) {}
    bool Login(const SmbLoginRequest& request, SmbLogin& login) override {
        return Listed.Login(request, login);
    }
    void LetIn(const SmbLoginRequest&) override { ++LetIns; }
    ListedLogins Listed;
    std::atomic<int> LetIns{0};
};

class ServerSourceTest : public SmbServerFixture {
protected:
    TempDir Dir;
    RecordingForm Form;
    JobOptions Options{.Verify = false, .WaitForProgress = true};

    std::string Target() const { return Dir.File("target.bin"); }
    std::string Address(const std::string& share, const std::string& name,
                        const std::string& host = {}) const {
        return "smb://" + (host.empty() ? Host : host) + "/" + share + "/" + name;
    }
    std::shared_ptr<TDownloadThread> Start(const std::string& source,
                                           std::int32_t blockSize = 1024 * 1024) {
        Form = RecordingForm();
        return TDownloadThread::Create(source, Target(), blockSize, 0, 5, Form, SystemClock(),
                                       Options);
    }
    TransferOutcome Run(const std::string& source, std::int32_t blockSize = 1024 * 1024) {
        return static_cast<TransferOutcome>(Start(source, blockSize)->WaitFor());
    }
    std::string TargetBytes() const {
        std::ifstream in(Target(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    }
};

TEST_F(ServerSourceTest, AGuestCopyIsIdenticalAndKeepsTheServersTime) {
    const std::string bytes = PutFile(PublicDir, "guest.bin", 3 * 1024 * 1024 + 17);
    ASSERT_EQ(Run(Address("public", "guest.bin")), TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
    ASSERT_EQ(Form.Starts.size(), 1u);
    EXPECT_EQ(Form.Starts[0].TotalSize, static_cast<std::int64_t>(bytes.size()));
    struct stat source {
    }, target{};
    ASSERT_EQ(::stat((PublicDir + "/guest.bin").c_str(), &source), 0);
    ASSERT_EQ(::stat(Target().c_str(), &target), 0);
    EXPECT_EQ(target.st_mtim.tv_sec, source.st_mtim.tv_sec);
}

TEST_F(ServerSourceTest, APrivateShareIsReadWithTheLoginGivenAndTheLoginIsLetIn) {
    const std::string bytes = PutFile(PrivateDir, "closed.bin", 2 * 1024 * 1024 + 5);
    auto logins = std::make_shared<ListedJobLogins>(std::deque{SmbLogin("", User, Password)});
    Options.Logins = logins;
    ASSERT_EQ(Run(Address("private", "closed.bin")), TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
    EXPECT_EQ(logins->LetIns, 1);
}

// A ticket cache that holds no ticket for the server (no KDC is part of the fixtures): the
// ticket's way fails and the login given comes next.
TEST_F(ServerSourceTest, NoTicketFallsThroughToTheLoginGiven) {
    const std::string bytes = PutFile(PrivateDir, "ticket.bin", 200 * 1024);
    TempDir cache;
    std::ofstream(cache.File("krb5cc"), std::ios::binary) << "not a credential cache";
    const char* before = std::getenv("KRB5CCNAME");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("KRB5CCNAME", ("FILE:" + cache.File("krb5cc")).c_str(), 1);
    auto logins = std::make_shared<ListedJobLogins>(std::deque{SmbLogin("", User, Password)});
    Options.Logins = logins;
    const TransferOutcome outcome = Run(Address("private", "ticket.bin"));
    before != nullptr ? ::setenv("KRB5CCNAME", saved.c_str(), 1) : ::unsetenv("KRB5CCNAME");
    ASSERT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
    EXPECT_EQ(logins->Listed.Requests.size(), 1u);
}

// A wrong password: the job ends saying which login the server refused, and writes nothing;
// with the right one the next job copies.
TEST_F(ServerSourceTest, AWrongPasswordEndsWithoutTouchingTheTargetAndTheRightOneCopies) {
    const std::string bytes = PutFile(PrivateDir, "again.bin", 1024 * 1024 + 3);
    auto logins = std::make_shared<ListedJobLogins>(std::deque{SmbLogin("", User, "wrong")});
    Options.Logins = logins;
    const auto job = Start(Address("private", "again.bin"));
    ASSERT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::ReadError);
    EXPECT_EQ(job->Detail().Reason, TransferReason::NoLogin);
    EXPECT_TRUE(job->Detail().Login.Refused);
    EXPECT_EQ(job->Detail().Login.Server, Host);
    EXPECT_EQ(job->Detail().Login.Share, "private");
    EXPECT_FALSE(std::filesystem::exists(Target())) << "a refused login wrote the target";
    EXPECT_EQ(logins->LetIns, 0);

    logins->Listed.Logins = {SmbLogin("", User, Password)};
    ASSERT_EQ(Run(Address("private", "again.bin")), TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
}

TEST_F(ServerSourceTest, NoLoginToGiveIsNoLoginNotARetry) {
    PutFile(PrivateDir, "none.bin", 1000);
    Options.Logins = std::make_shared<ListedJobLogins>(std::deque<SmbLogin>{});
    const auto job = Start(Address("private", "none.bin"));
    ASSERT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::ReadError);
    EXPECT_EQ(job->Detail().Reason, TransferReason::NoLogin);
    EXPECT_FALSE(job->Detail().Login.Refused);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(ServerSourceTest, AMissingFileIsASourceThatDoesNotOpen) {
    const auto job = Start(Address("public", "missing.bin"));
    ASSERT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::ReadError);
    EXPECT_EQ(job->Detail().Reason, TransferReason::SourceOpen);
    EXPECT_EQ(job->Detail().Error, ENOENT);
}

// A partial copy goes on 65536 bytes before its end; one of another file starts again from 0;
// with Verify the earlier part is read from the server again and the copy compared.
TEST_F(ServerSourceTest, APartialTargetIsResumedAChangedOneRecopiedBothVerified) {
    const std::string bytes = PutFile(PublicDir, "resume.bin", 4 * 1024 * 1024 + 9);
    Options.Verify = true;
    { std::ofstream(Target(), std::ios::binary) << bytes.substr(0, 3 * 1024 * 1024); }
    {
        const auto first = Start(Address("public", "resume.bin"));
        ASSERT_EQ(static_cast<TransferOutcome>(first->WaitFor()), TransferOutcome::Completed)
            << static_cast<int>(first->Detail().Reason) << " " << first->Detail().ErrorText();
    }
    ASSERT_EQ(Form.Starts.size(), 1u);
    EXPECT_EQ(Form.Starts[0].Position, 3 * 1024 * 1024 - TDownloadThread::ResumeMargin);
    EXPECT_TRUE(TargetBytes() == bytes);

    // The copy of an older version: none of its bytes are the source's.
    std::string other = bytes.substr(0, 2 * 1024 * 1024);
    for (char& byte : other) {
        byte = static_cast<char>(byte ^ 0x55);
    }
    { std::ofstream(Target(), std::ios::binary | std::ios::trunc) << other; }
    const auto job = Start(Address("public", "resume.bin"));
    ASSERT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::Completed)
        << static_cast<int>(job->Detail().Reason) << " " << job->Detail().ErrorText();
    EXPECT_TRUE(job->Detail().Restarted);
    EXPECT_EQ(Form.Starts[0].Position, 0);
    EXPECT_TRUE(TargetBytes() == bytes);
}

// The server dies under the copy: a read error, and once it is back the next job goes on from
// the partial target to an identical copy. Before its first block is written the job has asked
// for three pieces of a quarter of the largest each, which the server may serve while it is
// being stopped; the file is longer, so at least one piece is asked of a server that is gone.
TEST_F(ServerSourceTest, AServerKilledMidCopyIsAReadErrorAndTheCopyGoesOnOnceItIsBack) {
    const std::string bytes =
        PutFile(PublicDir, "killed.bin", SmbReader::LargestPiece + 8 * 1024 * 1024);
    auto job = Start(Address("public", "killed.bin"), 256 * 1024);
    // Held in its first progress notification while the server goes.
    bool killed = false;
    Form.OnProgress = [&](TDownloadThread&) {
        if (!killed) {
            killed = true;
            ASSERT_EQ(Control("stop"), 0);
        }
    };
    ASSERT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::ReadError);
    EXPECT_TRUE(killed);
    EXPECT_EQ(job->Detail().Reason, TransferReason::Read) << job->Detail().ErrorText();
    const std::int64_t partial = static_cast<std::int64_t>(TargetBytes().size());
    EXPECT_LT(partial, static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(TargetBytes() == bytes.substr(0, static_cast<std::size_t>(partial)))
        << "the target holds more than a prefix of the source";

    ASSERT_EQ(Control("start"), 0);
    Options.ResumeMargin = 256 * 1024;
    ASSERT_EQ(Run(Address("public", "killed.bin")), TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
}

// A link that stops carrying anything: the stop is served while the read waits, and the job
// ends paused within the stop's limit.
TEST_F(ServerSourceTest, AStalledLinkStopsWithinTheLimit) {
    if (RelayHost.empty()) {
        GTEST_SKIP() << "no relay: run through PrivateSmbd.sh --delay";
    }
    const char* relayPid = std::getenv("NETCARRY_RELAY_PID");
    ASSERT_NE(relayPid, nullptr);
    const pid_t relay = static_cast<pid_t>(std::stol(relayPid));
    PutFile(PublicDir, "stalled.bin", 64 * 1024 * 1024);
    auto job = Start(Address("public", "stalled.bin", RelayHost), 256 * 1024);
    // At the first block the link stops; a moment later, with the next read waiting on it, the
    // stop is asked for.
    std::atomic<std::int64_t> askedNs{0};
    std::thread stopper;
    Form.OnProgress = [&](TDownloadThread& running) {
        if (stopper.joinable()) {
            return;
        }
        ::kill(relay, SIGUSR1);
        stopper = std::thread([&running, &askedNs] {
            std::this_thread::sleep_for(300ms);
            askedNs = std::chrono::steady_clock::now().time_since_epoch().count();
            running.RequestStop();
        });
    };
    const bool ended = job->WaitFor(10000ms);
    const auto endedNs = std::chrono::steady_clock::now().time_since_epoch().count();
    ::kill(relay, SIGUSR2);
    if (stopper.joinable()) {
        stopper.join();
    }
    ASSERT_TRUE(ended) << "the stop was not served while the link stood still";
    EXPECT_LT(std::chrono::nanoseconds(endedNs - askedNs.load()), 1000ms);
    EXPECT_EQ(static_cast<TransferOutcome>(job->Outcome()), TransferOutcome::Paused);
}

// The share is mounted by the file manager ($XDG_RUNTIME_DIR/gvfs/smb-share:…), and no login is
// to be had: the file is read through the mount.
TEST_F(ServerSourceTest, AShareWithoutALoginIsReadThroughItsGvfsMount) {
    const std::string bytes = PutFile(PrivateDir, "mounted.bin", 300 * 1024);
    TempDir runtime;
    const std::string mount =
        runtime.File("gvfs/smb-share:server=" + Host + ",share=private,user=" + User);
    std::filesystem::create_directories(mount);
    std::filesystem::copy_file(PrivateDir + "/mounted.bin", mount + "/mounted.bin");
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    const TransferOutcome outcome = Run(Address("private", "mounted.bin"));
    before != nullptr ? ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1)
                      : ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(outcome, TransferOutcome::Completed);
    EXPECT_TRUE(TargetBytes() == bytes);
}

} // namespace
