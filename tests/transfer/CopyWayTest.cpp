#include "TransferFixture.h"
#include "transfer/BlockCopier.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

class CountingObserver final : public ByteObserver {
public:
    std::int64_t Seen = 0;
    void Observe(const char*, std::size_t size) override {
        Seen += static_cast<std::int64_t>(size);
    }
};

struct WayCase {
    const char* Name;
    const char* SourceDir; // where the source lies; empty: the test's own folder
    bool Observed;
    std::vector<CopyWay> Expected; // what this machine may pick for the pair
};

void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.Name;
}

class CopyWayTest : public TransferTest, public testing::WithParamInterface<WayCase> {};

// Each way moves the blocks whole and in order, in blocks of the size asked (a block larger than
// the read/write piece too), and leaves both positions after the block.
TEST_P(CopyWayTest, MovesEveryBlockWhole) {
    const auto& c = GetParam();
    std::string source = Source();
    if (*c.SourceDir != '\0') {
        if (!std::filesystem::is_directory(c.SourceDir)) {
            GTEST_SKIP() << "no " << c.SourceDir << " here";
        }
        source = std::string(c.SourceDir) + "/netcarry-copy-way-" + std::to_string(::getpid());
    }
    const std::int64_t block = 3 * BlockCopier::PieceSize / 2;
    const auto bytes = Pattern(2 * block + 1000, 0);
    WriteFile(source, bytes);
    CountingObserver observer;
    BlockCopier copier(c.Observed ? &observer : nullptr);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(Target().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    std::vector<std::int64_t> moved;
    for (int i = 0; i < 4; ++i) {
        moved.push_back(copier.Move(in, out, block, i < 3).Bytes);
    }
    EXPECT_EQ(::lseek(in, 0, SEEK_CUR), 2 * block + 1000);
    EXPECT_EQ(::lseek(out, 0, SEEK_CUR), 2 * block + 1000);
    ::close(in);
    ::close(out);
    if (source != Source()) {
        std::filesystem::remove(source);
    }
    EXPECT_EQ(moved, (std::vector<std::int64_t>{block, block, 1000, 0}));
    EXPECT_TRUE(ReadFile(Target()) == bytes);
    EXPECT_NE(std::find(c.Expected.begin(), c.Expected.end(), copier.Way()), c.Expected.end())
        << "way " << static_cast<int>(copier.Way());
    if (c.Observed) {
        EXPECT_EQ(observer.Seen, 2 * block + 1000) << "the observer saw every byte once";
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CopyWayTest,
                         testing::Values(WayCase{"SameFolder", "", false, {CopyWay::CopyFileRange}},
                                         WayCase{"FromTmpfs",
                                                 "/dev/shm",
                                                 false,
                                                 {CopyWay::CopyFileRange, CopyWay::SendFile}},
                                         WayCase{"Observed", "", true, {CopyWay::ReadWrite}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A target that no kernel way takes (a pipe refuses copy_file_range; sendfile to it works) still
// gets every byte.
TEST_F(TransferTest, APipeTargetGetsTheBytesThroughAnotherWay) {
    const auto bytes = Pattern(50000, 0);
    WriteFile(Source(), bytes);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
    const int in = ::open(Source().c_str(), O_RDONLY | O_CLOEXEC);
    BlockCopier copier;
    EXPECT_EQ(copier.Move(in, pipe[1], 65536, true).Bytes, 50000);
    EXPECT_NE(copier.Way(), CopyWay::CopyFileRange);
    std::vector<char> got(50000);
    EXPECT_EQ(::read(pipe[0], got.data(), got.size()), 50000);
    EXPECT_TRUE(got == bytes);
    ::close(in);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// Without waiting for the window, the job posts its progress: the window sees the newest
// position, always before the outcome, and the last one it sees is the end of the file, also of
// a file of one block. The outcome then finds the counters of the complete copy cleared, for the
// last sampling.
TEST_F(TransferTest, PostedProgressComesBeforeTheOutcomeAndEndsAtTheEnd) {
    for (const std::int64_t size : {std::int64_t{40 * 4096 + 7}, std::int64_t{1024}}) {
        SCOPED_TRACE(size);
        Form = RecordingForm();
        WriteFile(Source(), Pattern(size, 0));
        std::filesystem::remove(Target());
        Options.WaitForProgress = false;
        bool finished = false;
        bool progressAfterFinish = false;
        TransferSample atFinish;
        TDownloadThread* running = nullptr;
        Form.OnProgress = [&](TDownloadThread&) { progressAfterFinish |= finished; };
        Form.OnFinished = [&] {
            finished = true;
            atFinish = running->Sample();
        };
        auto job =
            TDownloadThread::Create(Source(), Target(), 4096, 0, 5, Form, SystemClock(), Options);
        running = job.get();
        EXPECT_EQ(Finish(job), TransferOutcome::Completed);
        ASSERT_FALSE(Form.Progress.empty());
        EXPECT_FALSE(progressAfterFinish);
        EXPECT_TRUE(std::is_sorted(Form.Progress.begin(), Form.Progress.end()));
        EXPECT_EQ(Form.Progress.back(), size);
        EXPECT_EQ(atFinish.Position, 0);
        EXPECT_EQ(atFinish.TotalSize, 0);
        EXPECT_TRUE(ReadFile(Target()) == Pattern(size, 0));
    }
}

} // namespace
