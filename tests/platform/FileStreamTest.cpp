/*
 * Drives a file stream against real files in a temporary directory: the stream opens and positions
 * the file, and the tests move bytes with system calls on its descriptor. A table pairs each mode
 * with a missing and an existing file and says whether the open succeeds and what the file holds
 * afterwards. The single tests cover large offsets, close-on-exec, a FIFO, and which streams
 * CloseAllStreams parts from their files. The helpers count a failed read or write as zero bytes.
 */
#include "platform/FileStream.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    // The unnamed stream dies with this statement, which flushes and closes the file before the
    // caller opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// The stream moves no bytes itself: the job reads and writes through its descriptor.
std::size_t Write(FileStream& file, const char* text, std::size_t size) {
    const ssize_t n = ::write(file.Descriptor(), text, size);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::size_t Read(FileStream& file, char* buffer, std::size_t size) {
    const ssize_t n = ::read(file.Descriptor(), buffer, size);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::int64_t Tell(FileStream& file) {
    return ::lseek(file.Descriptor(), 0, SEEK_CUR);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty text, so the mode test checks for a missing file
    // separately.
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ModeCase {
    const char* Name;
    FileMode Mode;
    bool Exists;
    bool Opens;
    std::optional<std::string> After; // the file after writing "XY" at offset 1; none: no file
};

// GoogleTest finds this by argument-dependent lookup and shows the name instead of the object's
// raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.Name;
}

class FileStreamModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(FileStreamModeTest, OpensAndWritesAsItsModeSays) {
    const ModeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("file");
    if (c.Exists) {
        WriteText(path, "abcd");
    }
    FileStream file;
    ASSERT_EQ(file.Open(path, c.Mode), c.Opens);
    if (c.Opens && c.Mode != FileMode::Read) {
        // Offset 1 tells a kept file from an emptied one: "abcd" becomes "aXYd", while an empty
        // file gets a zero byte in the gap.
        EXPECT_TRUE(file.Seek(1, SeekOrigin::Begin));
        EXPECT_EQ(Write(file, "XY", 2), 2u);
    }
    // Closing must succeed even where the open failed, as in ReadMissing.
    EXPECT_TRUE(file.Close());
    if (!c.After) {
        EXPECT_FALSE(std::filesystem::exists(path));
    } else {
        EXPECT_EQ(ReadText(path), *c.After);
    }
}

// Text with a leading zero byte needs its explicit length of 3, as a plain literal would end at
// that byte.
INSTANTIATE_TEST_SUITE_P(
    Modes, FileStreamModeTest,
    testing::Values(ModeCase{"ReadMissing", FileMode::Read, false, false, std::nullopt},
                    ModeCase{"ReadExisting", FileMode::Read, true, true, "abcd"},
                    ModeCase{"UpdateMissing", FileMode::Update, false, false, std::nullopt},
                    ModeCase{"UpdateKeepsTheRest", FileMode::Update, true, true, "aXYd"},
                    ModeCase{"WriteCreates", FileMode::Write, false, true, std::string("\0XY", 3)},
                    ModeCase{"WriteEmpties", FileMode::Write, true, true, std::string("\0XY", 3)},
                    ModeCase{"KeepCreates", FileMode::Keep, false, true, std::string("\0XY", 3)},
                    ModeCase{"KeepKeepsTheRest", FileMode::Keep, true, true, "aXYd"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FileStreamTest, PositionsPastFourGigabytesAreExact) {
    TempDir dir;
    const std::string path = dir.File("sparse");
    const std::int64_t size = (std::int64_t{5} << 30) + 3;
    WriteText(path, "");
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    // Cut to 32 bits, 4,831,838,209 would become 536,870,913, which still lies inside the file, so
    // a seek there would succeed at the wrong place.
    const std::int64_t offset = (std::int64_t{9} << 29) + 1; // 4.5 GiB and a byte
    {
        FileStream file;
        ASSERT_TRUE(file.Open(path, FileMode::Update));
        EXPECT_TRUE(file.Seek(0, SeekOrigin::End));
        EXPECT_EQ(Tell(file), size);
        EXPECT_TRUE(file.Seek(offset, SeekOrigin::Begin));
        EXPECT_EQ(Write(file, "mark", 4), 4u);
        EXPECT_EQ(Tell(file), offset + 4);
        EXPECT_TRUE(file.Close());
    }
    FileStream file;
    ASSERT_TRUE(file.Open(path, FileMode::Read));
    // Starting one byte early and reading six takes in a zero on either side of the mark, which
    // shows that it landed exactly at the offset.
    EXPECT_TRUE(file.Seek(offset - 1, SeekOrigin::Begin));
    char read[6] = {};
    EXPECT_EQ(Read(file, read, 6), 6u);
    EXPECT_EQ(std::string(read, 6), std::string("\0mark\0", 6));
}

TEST(FileStreamTest, EveryModeOpensCloseOnExec) {
    TempDir dir;
    WriteText(dir.File("file"), "abcd");
    for (const FileMode mode :
         {FileMode::Read, FileMode::Update, FileMode::Write, FileMode::Keep}) {
        FileStream file;
        ASSERT_TRUE(file.Open(dir.File("file"), mode));
        EXPECT_TRUE(::fcntl(file.Descriptor(), F_GETFD) & FD_CLOEXEC)
            << "mode " << static_cast<int>(mode);
    }
}

// A FIFO with no writer would hold a plain open for good.
TEST(FileStreamTest, OpeningAFifoForReadingDoesNotBlock) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    FileStream file;
    EXPECT_TRUE(file.Open(dir.File("fifo"), FileMode::Read));
    struct stat status {};
    ASSERT_TRUE(file.Status(status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// At the program's end the streams let go of their files, and a worker still holding one reaches
// no file opened after that through its old descriptor.
TEST(FileStreamTest, CloseAllStreamsLetsGoOfEveryFile) {
    TempDir dir;
    FileStream first;
    FileStream closed;
    ASSERT_TRUE(first.Open(dir.File("a"), FileMode::Write));
    ASSERT_TRUE(closed.Open(dir.File("c"), FileMode::Write));
    EXPECT_EQ(Write(first, "kept", 4), 4u);
    // The lock belongs to this open of the file, so it lasts until no descriptor refers to that
    // open any more.
    ASSERT_EQ(::flock(first.Descriptor(), LOCK_EX), 0);
    EXPECT_TRUE(closed.Close());
    CloseAllStreams();
    FileStream later;
    ASSERT_TRUE(later.Open(dir.File("a"), FileMode::Update));
    // Without LOCK_NB a lock still held by the first stream would hang the test instead of failing
    // it.
    EXPECT_EQ(::flock(later.Descriptor(), LOCK_EX | LOCK_NB), 0) << "the lock went with the file";
    // The count is ignored, as only the file matters. Had the first descriptor merely been closed,
    // the later stream could have received its number, and "late" would overwrite "kept".
    Write(first, "late", 4);
    EXPECT_TRUE(first.Close());
    EXPECT_EQ(ReadText(dir.File("a")), "kept");
}

// A stream that is only read keeps its descriptor at the end: giving up a descriptor of a share
// whose server is gone waits for that server.
TEST(FileStreamTest, CloseAllStreamsLeavesAReadStreamAsItIs) {
    TempDir dir;
    {
        FileStream writer;
        ASSERT_TRUE(writer.Open(dir.File("s"), FileMode::Write));
        EXPECT_EQ(Write(writer, "source", 6), 6u);
    }
    FileStream reader;
    ASSERT_TRUE(reader.Open(dir.File("s"), FileMode::Read));
    CloseAllStreams();
    char text[6] = {};
    EXPECT_EQ(Read(reader, text, sizeof text), sizeof text) << "still the source, not /dev/null";
    EXPECT_EQ(std::string(text, sizeof text), "source");
}

} // namespace
