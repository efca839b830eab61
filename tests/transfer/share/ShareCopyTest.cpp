// Runs inside the sshfs fixture (tests/support/PrivateSshfs.sh --delay MS): copies from a real
// share behind a link with latency, read in pieces with several reads in flight.
//
// Started as `transfer_share_tests --copy SOURCE TARGET` it is the copier that a test kills: it
// copies one file with a job and ends with the outcome as its status.
#include "support/TempDir.h"
#include "transfer/Downloadthread.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char* SelfPath = nullptr;

// A window that only takes the notifications in.
class QuietForm final : public TransferForm {
public:
    void TransferStarted(TDownloadThread&) override {}
    void TransferProgress(TDownloadThread&) override {}
    void TransferFinished(TransferOutcome) override {}
};

int CopyOnce(const char* source, const char* target) {
    QuietForm form;
    auto job = TDownloadThread::Create(source, target, DefaultBlockSize, 0, 0, form);
    return job->WaitFor();
}

std::vector<char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::int64_t SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// Whether `target` holds the first bytes of `source`, and nothing else.
::testing::AssertionResult IsPrefix(const std::vector<char>& source, const std::string& target) {
    const std::vector<char> bytes = ReadFile(target);
    if (bytes.size() > source.size()) {
        return ::testing::AssertionFailure() << "the target is longer than the source";
    }
    if (std::memcmp(bytes.data(), source.data(), bytes.size()) != 0) {
        const auto differ = std::mismatch(bytes.begin(), bytes.end(), source.begin());
        return ::testing::AssertionFailure()
               << "the target differs from the source at " << (differ.first - bytes.begin())
               << " of " << bytes.size();
    }
    return ::testing::AssertionSuccess();
}

class ShareFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* mount = std::getenv("NETCARRY_SSHFS_MOUNT");
        const char* folder = std::getenv("NETCARRY_SSHFS_SOURCE");
        if (mount == nullptr || folder == nullptr) {
            GTEST_SKIP() << "not run inside the sshfs fixture";
        }
        const std::string name =
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bin";
        Behind = std::string(folder) + "/" + name;
        Source = std::string(mount) + "/" + name;
    }
    void TearDown() override {
        if (!Behind.empty()) {
            std::filesystem::remove(Behind);
        }
    }

    // A source of `size` bytes that differ from one offset to the next, put behind the share.
    void MakeSource(std::int64_t size) {
        std::vector<std::uint64_t> words(static_cast<std::size_t>(size) / 8);
        std::mt19937_64 random(7);
        for (std::uint64_t& word : words) {
            word = random();
        }
        Bytes.resize(static_cast<std::size_t>(size));
        std::memcpy(Bytes.data(), words.data(), words.size() * 8);
        std::ofstream(Behind, std::ios::binary)
            .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }

    // Serves the job's calls until `done` answers true; false when the job ended first.
    static bool CopyUntil(TDownloadThread& job, const std::function<bool()>& done) {
        while (!done()) {
            if (job.WaitFor(5ms)) {
                return done();
            }
        }
        return true;
    }

    TempDir Dir;
    QuietForm Form;
    std::string Behind;
    std::string Source;
    std::string Target = Dir.File("target.bin");
    std::vector<char> Bytes;
};

using ShareCopy = ShareFixture;

TEST_F(ShareCopy, IsReadInPiecesWithReadsInFlight) {
    MakeSource(24 << 20);
    auto job = TDownloadThread::Create(Source, Target, DefaultBlockSize, 0, 0, Form);
    EXPECT_EQ(job->WaitFor(), static_cast<std::int32_t>(TransferOutcome::Completed));
    EXPECT_EQ(job->Way(), CopyWay::Pieces);
    EXPECT_GE(job->ReadsInFlight(), 2);
    EXPECT_TRUE(ReadFile(Target) == Bytes) << "the copy differs from its source";
}

// The kernel's copy, which the benchmark compares with, is still there when asked for.
TEST_F(ShareCopy, KernelCopyKeepsTheKernelsWay) {
    MakeSource(4 << 20);
    auto job = TDownloadThread::Create(Source, Target, DefaultBlockSize, 0, 0, Form, SystemClock(),
                                       JobOptions{.KernelCopy = true});
    EXPECT_EQ(job->WaitFor(), static_cast<std::int32_t>(TransferOutcome::Completed));
    EXPECT_NE(job->Way(), CopyWay::Pieces);
    EXPECT_EQ(job->ReadsInFlight(), 0);
    EXPECT_TRUE(ReadFile(Target) == Bytes) << "the copy differs from its source";
}

// A copier killed at random points of the copy, each time resumed by the next: whatever moment
// the kill finds (reads in flight, a piece half written), the target is the source's first bytes,
// and the last run completes it.
TEST_F(ShareCopy, AKilledCopierLeavesAPrefixOfTheSource) {
    const std::int64_t size = 32 << 20;
    MakeSource(size);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::int64_t before = 0;
    for (int kill = 0; kill < 6; ++kill) {
        // Somewhere in what is left to copy, beyond the margin a resume copies again.
        const std::int64_t at =
            before + 1 + static_cast<std::int64_t>(random() % static_cast<unsigned>(size / 8));
        const char* const argv[] = {SelfPath, "--copy", Source.c_str(), Target.c_str(), nullptr};
        pid_t copier = 0;
        ASSERT_EQ(
            ::posix_spawn(&copier, SelfPath, nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(copier, &status, WNOHANG)) == 0 && SizeOf(Target) < at) {
            std::this_thread::sleep_for(1ms);
        }
        if (ended == 0) {
            ::kill(copier, SIGKILL);
            ASSERT_EQ(::waitpid(copier, &status, 0), copier);
        }
        ASSERT_TRUE(IsPrefix(Bytes, Target)) << "after kill " << kill << " at " << at;
        before = SizeOf(Target);
        if (ended != 0) {
            break; // the copier was quicker than the kill
        }
    }
    EXPECT_EQ(CopyOnce(Source.c_str(), Target.c_str()),
              static_cast<int>(TransferOutcome::Completed));
    EXPECT_TRUE(ReadFile(Target) == Bytes) << "the copy differs from its source";
}

// With reads in flight a limit posted by the tick is taken over (the block shrinks to the
// limit's), and a stop ends the job at once, Paused, with the target as long as the position it
// reported and a prefix of the source; the next job completes the copy.
TEST_F(ShareCopy, ALimitAndAStopActOnTheReadsInFlight) {
    MakeSource(64 << 20);
    auto job = TDownloadThread::Create(Source, Target, DefaultBlockSize, 0, 0, Form);
    ASSERT_TRUE(CopyUntil(*job, [&] { return job->Sample().Position > (4 << 20); }));
    const std::int32_t limit = 4 << 20;
    job->Exchange(limit);
    ASSERT_TRUE(CopyUntil(*job, [&] { return job->Sample().ActiveLimit == limit; }));
    const std::int64_t limited = job->Sample().Position;
    ASSERT_TRUE(CopyUntil(*job, [&] { return job->Sample().Position > limited; }));
    EXPECT_LE(job->Sample().BlockSize, limit / 2);
    job->RequestStop();
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_TRUE(job->WaitFor(3s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s);
    EXPECT_EQ(job->Outcome(), static_cast<std::int32_t>(TransferOutcome::Paused));
    EXPECT_EQ(SizeOf(Target), job->Sample().Position);
    EXPECT_TRUE(IsPrefix(Bytes, Target));
    EXPECT_EQ(CopyOnce(Source.c_str(), Target.c_str()),
              static_cast<int>(TransferOutcome::Completed));
    EXPECT_TRUE(ReadFile(Target) == Bytes) << "the copy differs from its source";
}

// The link goes dead (the relay stalls) with reads in flight: a stop still ends the job within
// the controller's limit, the reads that hang keep only their own threads, and the process ends
// without them. Run on its own, last: the share stays stalled until the process has ended.
using ShareStall = ShareFixture;

TEST_F(ShareStall, AStalledShareIsLetGoWithinTheLimit) {
    const char* relay = std::getenv("NETCARRY_RELAY_PID");
    if (relay == nullptr) {
        GTEST_SKIP() << "the fixture runs without the relay (--delay)";
    }
    MakeSource(64 << 20);
    auto job = TDownloadThread::Create(Source, Target, DefaultBlockSize, 0, 0, Form);
    ASSERT_TRUE(CopyUntil(*job, [&] { return job->Sample().Position > (2 << 20); }));
    ASSERT_EQ(::kill(static_cast<pid_t>(std::atoi(relay)), SIGUSR1), 0);
    const std::int64_t stalledAt = SizeOf(Target);
    job->RequestStop();
    const auto stopped = std::chrono::steady_clock::now();
    const bool ended = job->WaitFor(3s);
    if (!ended) {
        job->LetGo();
    }
    EXPECT_TRUE(ended) << "the job hung beyond the limit and was let go";
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 3500ms);
    EXPECT_GE(SizeOf(Target), stalledAt);
    EXPECT_TRUE(IsPrefix(Bytes, Target));
    Behind.clear(); // the share holds it until the fixture ends
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0) {
        return CopyOnce(argv[2], argv[3]);
    }
    SelfPath = argv[0];
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
