#include "TransferFixture.h"

#include <algorithm>

namespace {

constexpr std::int64_t KB = 1024;
constexpr std::int64_t MB = 1024 * KB;

struct ResumeCase {
    const char* Name;
    std::int64_t SourceSize;
    std::optional<std::int64_t> TargetSize; // none: no target
    std::int64_t Start;
    bool Restarted; // the target is not a partial copy of the source: copied from 0
};

// The case's name in place of a dump of its bytes, in the test's output and in CTest's list.
void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.Name;
}

class ResumeTest : public TransferTest, public testing::WithParamInterface<ResumeCase> {};

// The target is the source's first bytes with a damaged margin (its last 65536 bytes differ), and
// beyond the source's end bytes of its own, which the completed copy no longer holds.
TEST_P(ResumeTest, StartsWhereTheTargetEndsLessTheMargin) {
    const auto& c = GetParam();
    const auto source = Pattern(c.SourceSize, 0);
    WriteFile(Source(), source);
    std::vector<char> expected;
    if (c.TargetSize) {
        expected = Pattern(*c.TargetSize, 1);
        const std::int64_t intact = std::min(*c.TargetSize - 65536, c.SourceSize);
        if (intact > 0) {
            std::copy(source.begin(), source.begin() + intact, expected.begin());
        }
        WriteFile(Target(), expected);
    }
    if (c.Start == 0) {
        expected.clear(); // emptied, and copied from 0
    }
    expected.resize(source.size()); // a longer target is cut to the source's size
    std::copy(source.begin() + c.Start, source.end(), expected.begin() + c.Start);

    EXPECT_EQ(Run(), TransferOutcome::Completed);
    ASSERT_EQ(Form.Starts.size(), 1u);
    EXPECT_EQ(Form.Starts[0].SourceName, Source());
    EXPECT_EQ(Form.Starts[0].TargetName, Target());
    EXPECT_EQ(Form.Starts[0].TotalSize, c.SourceSize);
    EXPECT_EQ(Form.Starts[0].Position, c.Start);
    EXPECT_TRUE(std::filesystem::exists(Target()));
    EXPECT_TRUE(ReadFile(Target()) == expected) << "the target's bytes";
    EXPECT_EQ(Form.Progress.empty(), c.Start >= c.SourceSize) << "progress only for blocks copied";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ResumeTest,
    testing::Values(
        ResumeCase{"NoTarget", 100000, std::nullopt, 0, false},
        ResumeCase{"TargetOfTheMargin", 100000, 65536, 0, false},
        ResumeCase{"TargetOneByteLonger", 100000, 65537, 1, false}, // too short to compare
        ResumeCase{"ShorterThanMarginAndWindow", 200000, 131071, 131071 - 65536, false},
        ResumeCase{"HalfCopied", 20 * MB, 10 * MB, 10 * MB - 65536, false},
        ResumeCase{"LongerByLessThanTheMargin", 100 * KB, 150 * KB, 150 * KB - 65536, false},
        // What lies before the resume offset is beyond the source's end; the target's start is
        // the source's, so the copy goes on after it.
        ResumeCase{"LongerByMoreThanTheMargin", 100 * KB, 200 * KB, 65536, false},
        ResumeCase{"EmptySource", 0, std::nullopt, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

struct ForeignCase {
    const char* Name;
    std::int64_t TargetSize;
    int TargetSeed;      // the bytes of the target: another file
    int SourceSeedAtEnd; // the source's bytes from 100000 on: a newer version
    std::int64_t Start;  // 0: copied again from the start
};

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.Name;
}

class ForeignTargetTest : public TransferTest, public testing::WithParamInterface<ForeignCase> {};

// A target whose windows of bytes do not match the source's is copied again from 0 (and
// shortened), and the job says so at its start; one whose start still matches goes on from there.
TEST_P(ForeignTargetTest, IsCopiedAgainWhereItDiffers) {
    const auto& c = GetParam();
    auto source = Pattern(300000, 0);
    const auto changed = Pattern(300000, c.SourceSeedAtEnd);
    std::copy(changed.begin() + 100000, changed.end(), source.begin() + 100000);
    WriteFile(Source(), source);
    WriteFile(Target(), Pattern(c.TargetSize, c.TargetSeed));
    bool restartedAtStart = false;
    std::shared_ptr<TDownloadThread> job;
    Form.OnStarted = [&](TDownloadThread& started) {
        restartedAtStart = started.Detail().Restarted;
    };
    job = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::Completed);
    EXPECT_EQ(Form.Starts.at(0).Position, c.Start);
    EXPECT_EQ(restartedAtStart, c.Start == 0);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignTargetTest,
    testing::Values(ForeignCase{"AnotherFile", 400000, 3, 0, 0},
                    // shorter than margin and window: all the bytes before the margin compared
                    ForeignCase{"AnotherFileOfOneWindow", 100000, 3, 0, 0},
                    ForeignCase{"AnotherFileOfAMarginAndAByte", 65537, 3, 0, 0},
                    ForeignCase{"AnotherFileOfAMarginAndAWindowLessAByte", 131071, 3, 0, 0},
                    // the target was a copy of the source's old version, whose start it still is
                    ForeignCase{"ReplacedSource", 400000, 0, 4, 65536}),
    [](const auto& info) { return std::string(info.param.Name); });

// A broken read left 128 KiB of zeros at the end of a partial copy, more than the margin: the copy
// goes on from the last window further back that matches, the target cut there, and only as much
// as after any other stop is copied again.
TEST_F(TransferTest, ZerosLeftByABrokenReadAreCopiedOverFromFurtherBack) {
    const auto source = Pattern(4 * MB, 0);
    WriteFile(Source(), source);
    std::vector<char> partial(source.begin(), source.begin() + 2 * MB);
    partial.resize(partial.size() + 128 * KB, 0);
    WriteFile(Target(), partial);
    std::int64_t sizeAtStart = -1;
    Form.OnStarted = [&](TDownloadThread& job) {
        EXPECT_FALSE(job.Detail().Restarted);
        sizeAtStart = static_cast<std::int64_t>(std::filesystem::file_size(Target()));
    };
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    const std::int64_t resumed = 2 * MB + 128 * KB - MB;
    EXPECT_EQ(Form.Starts.at(0).Position, resumed);
    EXPECT_EQ(sizeAtStart, resumed) << "the bytes after the window that matched are dropped";
    EXPECT_TRUE(ReadFile(Target()) == source);
}

// After a copy that differed from its source, nothing of the target is trusted: copied from 0.
TEST_F(TransferTest, FromTheStartCopiesAPartialTargetAgain) {
    const auto source = Pattern(1 * MB, 0);
    WriteFile(Source(), source);
    WriteFile(Target(), std::vector<char>(source.begin(), source.begin() + 600000));
    Options.FromStart = true;
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    EXPECT_EQ(Form.Starts.at(0).Position, 0);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

// After a read error the job that goes on is told to start at least a block before the target's
// end: a broken block may be wrong as a whole.
TEST_F(TransferTest, AWiderMarginStartsFurtherBack) {
    const auto source = Pattern(4 * MB, 0);
    WriteFile(Source(), source);
    std::vector<char> partial(source.begin(), source.begin() + 2 * MB);
    partial.resize(partial.size() + 512 * KB, 0);
    WriteFile(Target(), partial);
    Options.ResumeMargin = MB;
    EXPECT_EQ(Run(), TransferOutcome::Completed);
    EXPECT_EQ(Form.Starts.at(0).Position, 2 * MB + 512 * KB - MB);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

// A 3 GiB source (sparse, with marked bytes near its end) and a partial target past 2 GiB: the
// resume offset and every position beyond 2 GiB must be exact.
TEST_F(TransferTest, ResumesPastTwoGigabytes) {
    const std::int64_t size = std::int64_t{3} << 30;
    const std::int64_t targetSize = size - MB;
    const std::int64_t start = targetSize - 65536;
    const auto marks = Pattern(2 * MB, 2);
    WriteFile(Source(), {});
    std::filesystem::resize_file(Source(), static_cast<std::uintmax_t>(size - 2 * MB));
    std::ofstream(Source(), std::ios::binary | std::ios::app).write(marks.data(), 2 * MB);
    // A partial copy: the source's marks up to the resume offset, the margin damaged.
    WriteFile(Target(), {});
    std::filesystem::resize_file(Target(), static_cast<std::uintmax_t>(size - 2 * MB));
    std::ofstream(Target(), std::ios::binary | std::ios::app)
        .write(marks.data(), static_cast<std::streamsize>(start - (size - 2 * MB)));
    std::filesystem::resize_file(Target(), static_cast<std::uintmax_t>(targetSize));

    EXPECT_EQ(Run(), TransferOutcome::Completed);
    ASSERT_EQ(Form.Starts.size(), 1u);
    EXPECT_EQ(Form.Starts[0].TotalSize, size);
    EXPECT_EQ(Form.Starts[0].Position, start);
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(Target())), size);

    std::ifstream in(Target(), std::ios::binary);
    std::vector<char> tail(static_cast<std::size_t>(2 * MB));
    in.seekg(size - 2 * MB);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    EXPECT_TRUE(tail == marks);
}

} // namespace
