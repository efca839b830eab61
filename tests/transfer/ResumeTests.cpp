#include "TransferFixture.h"

#include <algorithm>

namespace {

constexpr std::int64_t KB = 1024;
constexpr std::int64_t MB = 1024 * KB;

struct TResumeCase {
    const char* Name;
    std::int64_t SourceSize;
    std::optional<std::int64_t> TargetSize; // none: no target
    std::int64_t Start;
    bool Restarted; // the target is not a partial copy of the source: copied from 0
};

// The case's name in place of a dump of its bytes, in the test's output and in CTest's list.
void PrintTo(const TResumeCase& c, std::ostream* out) {
    *out << c.Name;
}

class ResumeTest : public TransferTest, public testing::WithParamInterface<TResumeCase> {};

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
        TResumeCase{"NoTarget", 100000, std::nullopt, 0, false},
        TResumeCase{"TargetOfTheMargin", 100000, 65536, 0, false},
        TResumeCase{"TargetOneByteLonger", 100000, 65537, 1, false}, // too short to compare
        TResumeCase{"ShorterThanMarginAndWindow", 200000, 131071, 131071 - 65536, false},
        TResumeCase{"HalfCopied", 20 * MB, 10 * MB, 10 * MB - 65536, false},
        TResumeCase{"LongerByLessThanTheMargin", 100 * KB, 150 * KB, 150 * KB - 65536, false},
        // Not a partial copy: what lies before the resume offset is beyond the source's end.
        TResumeCase{"LongerByMoreThanTheMargin", 100 * KB, 200 * KB, 0, true},
        TResumeCase{"EmptySource", 0, std::nullopt, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TForeignCase {
    const char* Name;
    int TargetSeed;      // the bytes of the target: another file
    int SourceSeedAtEnd; // the source's bytes from 100000 on: a newer version
};

void PrintTo(const TForeignCase& c, std::ostream* out) {
    *out << c.Name;
}

class ForeignTargetTest : public TransferTest, public testing::WithParamInterface<TForeignCase> {};

// A target that is not a partial copy of this source is copied again from 0 (and shortened), and
// the job says so at its start.
TEST_P(ForeignTargetTest, IsCopiedAgainFromTheStart) {
    const auto& c = GetParam();
    auto source = Pattern(300000, 0);
    const auto changed = Pattern(300000, c.SourceSeedAtEnd);
    std::copy(changed.begin() + 100000, changed.end(), source.begin() + 100000);
    WriteFile(Source(), source);
    WriteFile(Target(), Pattern(400000, c.TargetSeed));
    bool restartedAtStart = false;
    std::shared_ptr<TDownloadThread> job;
    Form.OnStarted = [&](TDownloadThread& started) {
        restartedAtStart = started.Detail().Restarted;
    };
    job = TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::Completed);
    EXPECT_EQ(Form.Starts.at(0).Position, 0);
    EXPECT_TRUE(restartedAtStart);
    EXPECT_TRUE(ReadFile(Target()) == source);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignTargetTest,
                         testing::Values(TForeignCase{"AnotherFile", 3, 0},
                                         // the target was a copy of the source's old version
                                         TForeignCase{"ReplacedSource", 0, 4}),
                         [](const auto& info) { return std::string(info.param.Name); });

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
