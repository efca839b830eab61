/*
 * Exercises TBufferedFile on real files: what each open mode does to a missing or existing file,
 * 64-bit positions, write errors, descriptor flags, FIFOs, and what CloseAllStreams does to
 * streams still open. Contents are prepared and checked through plain standard streams, so a
 * mistake in the class cannot hide itself. Each test works in its own TempDir, except the
 * full-disk one, which writes to a device.
 */
#include "platform/BufferedFile.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct TModeCase {
    const char* Name;
    TFileMode Mode;
    bool Exists;
    bool Opens;
    std::optional<std::string> After; // the file after writing "XY" at offset 1; none: no file
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the struct's
// raw bytes.
void PrintTo(const TModeCase& c, std::ostream* out) {
    *out << c.Name;
}

class BufferedFileModeTest : public testing::TestWithParam<TModeCase> {};

// Runs one row of the table: prepares the file if the row wants it, opens it, overwrites two bytes
// at offset 1 in the writing modes, then compares the whole file. "abcd" becomes "aXYd" where the
// mode keeps the contents.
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
    // Reached also when the open failed, so closing a stream that never opened must succeed.
    EXPECT_TRUE(file.Close());
    if (!c.After) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(ReadText(path), *c.After);
    }
}

// Writing at offset 1 of an empty file leaves a zero byte at offset 0. The explicit length 3 is
// needed because a string built from the bare literal would end at that zero.
INSTANTIATE_TEST_SUITE_P(
    Modes, BufferedFileModeTest,
    testing::Values(TModeCase{"ReadMissing", TFileMode::Read, false, false, std::nullopt},
                    TModeCase{"ReadExisting", TFileMode::Read, true, true, "abcd"},
                    TModeCase{"UpdateMissing", TFileMode::Update, false, false, std::nullopt},
                    TModeCase{"UpdateKeepsTheRest", TFileMode::Update, true, true, "aXYd"},
                    TModeCase{"WriteCreates", TFileMode::Write, false, true,
                              std::string("\0XY", 3)},
                    TModeCase{"WriteEmpties", TFileMode::Write, true, true, std::string("\0XY", 3)},
                    TModeCase{"KeepCreates", TFileMode::Keep, false, true, std::string("\0XY", 3)},
                    TModeCase{"KeepKeepsTheRest", TFileMode::Keep, true, true, "aXYd"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The offset is 4831838209, above 2^32; cut to 32 bits it would become 536870913, and the mark
// would land in the wrong place.
TEST(BufferedFileTest, PositionsPastFourGigabytesAreExact) {
    TempDir dir;
    const std::string path = dir.File("sparse");
    const std::int64_t size = (std::int64_t{5} << 30) + 3;
    WriteText(path, "");
    // Sets the length without writing data; the unwritten bytes read as zeros.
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
    // Starts one byte early and reads one byte past the mark: the zeros on both sides show that it
    // sits exactly at the offset.
    EXPECT_TRUE(file.Seek(offset - 1, TSeekOrigin::Begin));
    char read[6] = {};
    EXPECT_EQ(file.Read(read, 6), 6u);
    EXPECT_EQ(std::string(read, 6), std::string("\0mark\0", 6));
}

// Nothing waits in the process: a write that the disk refuses fails at once, with its reason.
TEST(BufferedFileTest, AWriteToAFullDiskFailsAtOnce) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TBufferedFile file;
    ASSERT_TRUE(file.Open("/dev/full", TFileMode::Write));
    // Linux's /dev/full opens normally and refuses every write with ENOSPC, so the failure shows
    // here and not at Open.
    EXPECT_EQ(file.Write("tail", 4), 0u);
    EXPECT_EQ(file.LastError(), ENOSPC);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close()) << "a closed stream closes quietly";
}

TEST(BufferedFileTest, EveryModeOpensCloseOnExec) {
    TempDir dir;
    WriteText(dir.File("file"), "abcd");
    for (const TFileMode mode :
         {TFileMode::Read, TFileMode::Update, TFileMode::Write, TFileMode::Keep}) {
        TBufferedFile file;
        ASSERT_TRUE(file.Open(dir.File("file"), mode));
        EXPECT_TRUE(::fcntl(file.Descriptor(), F_GETFD) & FD_CLOEXEC)
            << "mode " << static_cast<int>(mode);
    }
}

// A FIFO with no writer would hold a plain open for good.
TEST(BufferedFileTest, OpeningAFifoForReadingDoesNotBlock) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    TBufferedFile file;
    EXPECT_TRUE(file.Open(dir.File("fifo"), TFileMode::Read));
    struct stat status {};
    // The descriptor's own status proves that the FIFO itself was opened.
    ASSERT_TRUE(file.Status(status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// At the program's end the streams let go of their files, and a worker still holding one reaches
// no file opened after that through its old descriptor.
TEST(BufferedFileTest, CloseAllStreamsLetsGoOfEveryFile) {
    TempDir dir;
    TBufferedFile first;
    TBufferedFile closed;
    ASSERT_TRUE(first.Open(dir.File("a"), TFileMode::Write));
    ASSERT_TRUE(closed.Open(dir.File("c"), TFileMode::Write));
    EXPECT_EQ(first.Write("kept", 4), 4u);
    // A flock belongs to the open file description and lasts until every descriptor to it is
    // closed. A second open of the same file conflicts with it even within one process, which
    // makes the lock a probe for whether the file was let go.
    ASSERT_EQ(::flock(first.Descriptor(), LOCK_EX), 0);
    EXPECT_TRUE(closed.Close());
    CloseAllStreams();
    TBufferedFile later;
    // Update keeps the contents; Write would empty the file and destroy the "kept" checked below.
    ASSERT_TRUE(later.Open(dir.File("a"), TFileMode::Update));
    EXPECT_EQ(::flock(later.Descriptor(), LOCK_EX | LOCK_NB), 0) << "the lock went with the file";
    // The result is left unchecked: what counts is that "late" does not reach the file.
    first.Write("late", 4);
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(ReadText(dir.File("a")), "kept");
}

// A stream that is only read keeps its descriptor at the end: giving up a descriptor of a share
// whose server is gone waits for that server.
TEST(BufferedFileTest, CloseAllStreamsLeavesAReadStreamAsItIs) {
    TempDir dir;
    {
        TBufferedFile writer;
        ASSERT_TRUE(writer.Open(dir.File("s"), TFileMode::Write));
        EXPECT_EQ(writer.Write("source", 6), 6u);
    }
    TBufferedFile reader;
    ASSERT_TRUE(reader.Open(dir.File("s"), TFileMode::Read));
    CloseAllStreams();
    char text[6] = {};
    EXPECT_EQ(reader.Read(text, sizeof text), sizeof text) << "still the source, not /dev/null";
    EXPECT_EQ(std::string(text, sizeof text), "source");
}

} // namespace
