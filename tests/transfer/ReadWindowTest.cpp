#include "transfer/ReadWindow.h"

#include "TransferFixture.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// A source whose reads wait, each until the test lets it go (all at once, or one offset at a
// time), and which may fail at an offset. It serves any number of reads at once.
class HeldReader final : public SourceReader {
public:
    HeldReader(std::vector<char> bytes, ReadPlan plan) : Bytes(std::move(bytes)), Chosen(plan) {}

    int Version(SourceVersion& version) override {
        version.Size = static_cast<std::int64_t>(Bytes.size());
        return 0;
    }
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        std::unique_lock lock(Lock);
        Asked.push_back(static_cast<std::int64_t>(count));
        Waiting.insert(offset);
        Changed.notify_all();
        Changed.wait(lock, [&] { return !Held || Released.count(offset) != 0; });
        Waiting.erase(offset);
        ++Returned;
        Changed.notify_all();
        const auto size = static_cast<std::int64_t>(Bytes.size());
        if (FailAt >= 0 && offset >= FailAt) {
            return -EIO;
        }
        const std::int64_t end = std::min(
            {offset + static_cast<std::int64_t>(count), size, FailAt >= 0 ? FailAt : size});
        if (offset >= end) {
            return 0;
        }
        std::memcpy(buffer, Bytes.data() + offset, static_cast<std::size_t>(end - offset));
        return end - offset;
    }
    ReadPlan Plan() const override { return Chosen; }

    // Waits until `count` reads wait at once; the offsets they read at.
    std::vector<std::int64_t> AwaitWaiting(std::size_t count) {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [&] { return Waiting.size() >= count; });
        return {Waiting.begin(), Waiting.end()};
    }
    void Release(std::int64_t offset) {
        std::unique_lock lock(Lock);
        Released.insert(offset);
        const int before = Returned;
        Changed.notify_all();
        Changed.wait(lock, [&] { return Returned > before; });
    }
    void ReleaseAll() {
        const std::lock_guard lock(Lock);
        Held = false;
        Changed.notify_all();
    }
    std::vector<std::int64_t> AskedSizes() {
        const std::lock_guard lock(Lock);
        return Asked;
    }

    const std::vector<char> Bytes;
    std::int64_t FailAt = -1; // set before the first read

private:
    const ReadPlan Chosen;
    std::mutex Lock;
    std::condition_variable Changed;
    bool Held = true;
    std::set<std::int64_t> Waiting;
    std::set<std::int64_t> Released;
    std::vector<std::int64_t> Asked;
    int Returned = 0;
};

constexpr std::int64_t Piece = 64 * 1024;
constexpr ReadPlan FourReads{true, 4 * Piece, 4, 4};

class ReadWindowTest : public TransferTest {
protected:
    int OpenTarget() {
        TargetFd = ::open(Target().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return TargetFd;
    }
    void TearDown() override {
        if (TargetFd >= 0) {
            ::close(TargetFd);
        }
    }
    int TargetFd = -1;
};

// The reads are asked for at once and come back in the reverse order; the target still gets the
// source's bytes in order, each piece once its predecessors are there.
TEST_F(ReadWindowTest, ReadsInFlightAreWrittenInTheSourcesOrder) {
    const auto source = Pattern(4 * Piece, 1);
    auto reader = std::make_shared<HeldReader>(source, FourReads);
    ReadWindow window(reader, SystemCopyCalls(), nullptr);
    ASSERT_GE(OpenTarget(), 0);
    BlockMove move;
    std::thread job([&] { move = window.Move(0, TargetFd, 4 * Piece, nullptr, false); });
    std::vector<std::int64_t> offsets = reader->AwaitWaiting(4);
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{0, Piece, 2 * Piece, 3 * Piece}));
    EXPECT_EQ(window.Reads(), 4);
    for (auto offset = offsets.rbegin(); *offset != 0; ++offset) {
        reader->Release(*offset);
    }
    // The later pieces are in; nothing of them reaches the target before the first.
    EXPECT_TRUE(ReadFile(Target()).empty());
    reader->Release(0);
    job.join();
    reader->ReleaseAll();
    EXPECT_EQ(move.Bytes, 4 * Piece);
    EXPECT_EQ(move.Error, 0);
    EXPECT_EQ(ReadFile(Target()), source);
}

// A stop while every read hangs ends the move at once with nothing moved; the reads return
// later, after the window is gone, into buffers that are still theirs.
TEST_F(ReadWindowTest, AStopIsServedWhileReadsHang) {
    auto reader = std::make_shared<HeldReader>(Pattern(8 * Piece, 2), FourReads);
    ASSERT_GE(OpenTarget(), 0);
    std::atomic<bool> stop = false;
    BlockMove move;
    {
        ReadWindow window(reader, SystemCopyCalls(), nullptr);
        std::thread job([&] {
            move = window.Move(
                0, TargetFd, 8 * Piece, [&stop] { return stop.load(); }, false);
        });
        reader->AwaitWaiting(4);
        stop = true;
        job.join();
    }
    EXPECT_TRUE(move.Stopped);
    EXPECT_EQ(move.Bytes, 0);
    EXPECT_TRUE(ReadFile(Target()).empty());
    reader->ReleaseAll();
}

struct EndCase {
    const char* Name;
    std::int64_t Size;
    std::int64_t FailAt; // -1: none
    std::int64_t Block;
    std::vector<std::int64_t> Moves; // bytes of each move, to the end
    int LastError;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReadWindowEndTest : public ReadWindowTest, public testing::WithParamInterface<EndCase> {};

// The end of the source, or a read that fails, ends a move after the bytes before it; pieces
// asked beyond it are forgotten, and a block smaller than a piece takes the piece's bytes in
// turn.
TEST_P(ReadWindowEndTest, EndsAfterTheLastGoodByte) {
    const EndCase& c = GetParam();
    auto reader = std::make_shared<HeldReader>(Pattern(c.Size, 3), FourReads);
    reader->FailAt = c.FailAt;
    reader->ReleaseAll();
    ReadWindow window(reader, SystemCopyCalls(), nullptr);
    ASSERT_GE(OpenTarget(), 0);
    std::vector<std::int64_t> moves;
    std::int64_t position = 0;
    BlockMove move;
    do {
        move = window.Move(position, TargetFd, c.Block, nullptr, false);
        moves.push_back(move.Bytes);
        position += move.Bytes;
    } while (move.Bytes > 0 && move.Error == 0);
    EXPECT_EQ(moves, c.Moves);
    EXPECT_EQ(move.Error, c.LastError);
    const std::vector<char> written = ReadFile(Target());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), reader->Bytes.begin()));
    EXPECT_EQ(static_cast<std::int64_t>(written.size()), position);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReadWindowEndTest,
    testing::Values(
        EndCase{"AtTheEnd", 5 * Piece + 10, -1, 4 * Piece, {4 * Piece, Piece + 10, 0}, 0},
        EndCase{"EmptySource", 0, -1, Piece, {0}, 0},
        EndCase{"SmallBlocks",
                2 * Piece,
                -1,
                Piece / 2,
                {Piece / 2, Piece / 2, Piece / 2, Piece / 2, 0},
                0},
        EndCase{"ReadFails", 6 * Piece, 3 * Piece + 5, 8 * Piece, {3 * Piece + 5}, EIO},
        EndCase{"FailsAtOnce", 6 * Piece, 0, Piece, {0}, EIO}));

// Under a limit no piece is larger than the block, so the reads ahead stay a few blocks.
TEST_F(ReadWindowTest, PacedPiecesAreNoLargerThanTheBlock) {
    auto reader = std::make_shared<HeldReader>(Pattern(4 * Piece, 4), FourReads);
    reader->ReleaseAll();
    ReadWindow window(reader, SystemCopyCalls(), nullptr);
    ASSERT_GE(OpenTarget(), 0);
    std::int64_t position = 0;
    for (std::int64_t moved = 1; moved > 0; position += moved) {
        moved = window.Move(position, TargetFd, 1000, nullptr, true).Bytes;
    }
    EXPECT_EQ(position, 4 * Piece);
    for (const std::int64_t asked : reader->AskedSizes()) {
        EXPECT_LE(asked, 1000);
    }
}

// A move from another position than where the last one ended (a hole passed over, a start over)
// reads from there, not the pieces already asked for.
TEST_F(ReadWindowTest, AnotherPositionForgetsThePiecesAhead) {
    const auto source = Pattern(8 * Piece, 5);
    auto reader = std::make_shared<HeldReader>(source, FourReads);
    reader->ReleaseAll();
    ReadWindow window(reader, SystemCopyCalls(), nullptr);
    ASSERT_GE(OpenTarget(), 0);
    EXPECT_EQ(window.Move(0, TargetFd, Piece, nullptr, false).Bytes, Piece);
    ASSERT_EQ(::lseek(TargetFd, 5 * Piece, SEEK_SET), 5 * Piece);
    EXPECT_EQ(window.Move(5 * Piece, TargetFd, 8 * Piece, nullptr, false).Bytes, 3 * Piece);
    const std::vector<char> written = ReadFile(Target());
    ASSERT_EQ(written.size(), source.size());
    EXPECT_TRUE(std::equal(written.begin() + 5 * Piece, written.end(), source.begin() + 5 * Piece));
}

} // namespace
