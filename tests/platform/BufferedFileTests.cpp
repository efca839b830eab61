/*
 * Exercises TBufferedFile with buffered writes in mind: open modes, positions beyond 32 bits, and
 * when written bytes reach the file. A small Write may only fill the buffer, so errors and
 * contents are checked after Close or CloseAllStreams. Files are prepared and read back through
 * standard streams, independently of the class.
 */
#include "platform/BufferedFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One row: the mode, whether the file exists beforehand, whether Open should succeed, and the
// expected result.
struct TModeCase {
    const char* Name;
    TFileMode Mode;
    bool Exists;
    bool Opens;
    std::optional<std::string> After; // the file after writing "XY" at offset 1; none: no file
};

class BufferedFileModeTest : public testing::TestWithParam<TModeCase> {};

// Seeking to 1 before writing separates the modes: an existing "abcd" ends as "aXYd" under Update,
// but as a zero byte and "XY" under Write, which empties it first.
TEST_P(BufferedFileModeTest, OpensAndWritesAsItsModeSays) {
    const TModeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("file");
    if (c.Exists) {
        WriteText(path, "abcd");
    }
    TBufferedFile file;
    ASSERT_EQ(file.Open(path, c.Mode), c.Opens);
    if (c.Opens && c.Mode != TFileMode::Read) {
        EXPECT_TRUE(file.Seek(1, TSeekOrigin::Begin));
        EXPECT_EQ(file.Write("XY", 2), 2u);
    }
    // Close comes before the file is read back, so buffered bytes have been written out; it must
    // also succeed where Open failed.
    EXPECT_TRUE(file.Close());
    if (!c.After) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(ReadText(path), *c.After);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BufferedFileModeTest,
    testing::Values(
        TModeCase{"ReadMissing", TFileMode::Read, false, false, std::nullopt},
        TModeCase{"ReadExisting", TFileMode::Read, true, true, "abcd"},
        TModeCase{"UpdateMissing", TFileMode::Update, false, false, std::nullopt},
        TModeCase{"UpdateKeepsTheRest", TFileMode::Update, true, true, "aXYd"},
        TModeCase{"WriteCreates", TFileMode::Write, false, true, std::string("\0XY", 3)},
        TModeCase{"WriteEmpties", TFileMode::Write, true, true, std::string("\0XY", 3)}),
    [](const auto& info) { return std::string(info.param.Name); });

// The size is 5 GiB and 3 bytes, the offset 4831838209. Both exceed 2^32, so a position held in 32
// bits would fail the Tell checks.
TEST(BufferedFileTest, PositionsPastFourGigabytesAreExact) {
    TempDir dir;
    const std::string path = dir.File("sparse");
    const std::int64_t size = (std::int64_t{5} << 30) + 3;
    WriteText(path, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    const std::int64_t offset = (std::int64_t{9} << 29) + 1; // 4.5 GiB and a byte
    {
        TBufferedFile file;
        ASSERT_TRUE(file.Open(path, TFileMode::Update));
        EXPECT_TRUE(file.Seek(0, TSeekOrigin::End));
        EXPECT_EQ(file.Tell(), size);
        EXPECT_TRUE(file.Seek(offset, TSeekOrigin::Begin));
        EXPECT_EQ(file.Write("mark", 4), 4u);
        EXPECT_EQ(file.Tell(), offset + 4);
        EXPECT_TRUE(file.Close());
    }
    TBufferedFile file;
    ASSERT_TRUE(file.Open(path, TFileMode::Read));
    EXPECT_TRUE(file.Seek(offset - 1, TSeekOrigin::Begin));
    char read[6] = {};
    EXPECT_EQ(file.Read(read, 6), 6u);
    EXPECT_EQ(std::string(read, 6), std::string("\0mark\0", 6));
}

// Write accepts the four bytes into the buffer, and the device refuses them only when Close
// flushes. A caller therefore has to check Close to learn of the loss. The stream counts as closed
// even after that failure.
TEST(BufferedFileTest, CloseReportsATailThatDidNotReachTheDisk) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TBufferedFile file;
    ASSERT_TRUE(file.Open("/dev/full", TFileMode::Write));
    EXPECT_EQ(file.Write("tail", 4), 4u) << "small writes only fill the buffer";
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close()) << "a closed stream closes quietly";
}

TEST(BufferedFileTest, CloseAllStreamsClosesWhatIsStillOpen) {
    TempDir dir;
    TBufferedFile first;
    TBufferedFile second;
    TBufferedFile closed;
    ASSERT_TRUE(first.Open(dir.File("a"), TFileMode::Write));
    ASSERT_TRUE(second.Open(dir.File("b"), TFileMode::Write));
    ASSERT_TRUE(closed.Open(dir.File("c"), TFileMode::Write));
    EXPECT_EQ(first.Write("kept", 4), 4u);
    // Closed beforehand, so that CloseAllStreams also runs after a stream has already left the
    // open ones.
    EXPECT_TRUE(closed.Close());
    CloseAllStreams();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
    // The stream object is still alive here, so the text was flushed by CloseAllStreams and not by
    // a destructor.
    EXPECT_EQ(ReadText(dir.File("a")), "kept");
}

} // namespace
