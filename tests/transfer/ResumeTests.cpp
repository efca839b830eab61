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
    TransferOutcome Outcome;
};

class ResumeTest : public TransferTest, public testing::WithParamInterface<TResumeCase> {};

TEST_P(ResumeTest, StartsWhereTheTargetEndsLessTheMargin) {
    const auto& c = GetParam();
    const auto source = Pattern(c.SourceSize, 0);
    WriteFile(Source(), source);
    std::vector<char> expected;
    if (c.TargetSize) {
        expected = Pattern(*c.TargetSize, 1);
        WriteFile(Target(), expected);
    }
    if (c.Start == 0) {
        expected.clear(); // "wb" empties the target
    }
    if (c.Start < c.SourceSize) {
        expected.resize(std::max<std::size_t>(expected.size(), source.size()));
        std::copy(source.begin() + c.Start, source.end(), expected.begin() + c.Start);
    }

    EXPECT_EQ(Run(), c.Outcome);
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
        TResumeCase{"NoTarget", 100000, std::nullopt, 0, TransferOutcome::Completed},
        TResumeCase{"TargetOfTheMargin", 100000, 65536, 0, TransferOutcome::Completed},
        TResumeCase{"TargetOneByteLonger", 100000, 65537, 1, TransferOutcome::Completed},
        TResumeCase{"HalfCopied", 20 * MB, 10 * MB, 10 * MB - 65536, TransferOutcome::Completed},
        TResumeCase{"LongerByLessThanTheMargin", 100 * KB, 150 * KB, 150 * KB - 65536,
                    TransferOutcome::Completed},
        TResumeCase{"LongerByMoreThanTheMargin", 100 * KB, 200 * KB, 200 * KB - 65536,
                    TransferOutcome::ReadError},
        TResumeCase{"EmptySource", 0, std::nullopt, 0, TransferOutcome::Completed}),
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
    WriteFile(Target(), {});
    std::filesystem::resize_file(Target(), static_cast<std::uintmax_t>(targetSize));

    EXPECT_EQ(Run(), TransferOutcome::Completed);
    ASSERT_EQ(Form.Starts.size(), 1u);
    EXPECT_EQ(Form.Starts[0].TotalSize, size);
    EXPECT_EQ(Form.Starts[0].Position, start);
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(Target())), size);

    // Before the resume offset the target keeps its own (zero) bytes; from it on, the source's.
    std::ifstream in(Target(), std::ios::binary);
    std::vector<char> tail(static_cast<std::size_t>(2 * MB));
    in.seekg(size - 2 * MB);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    const auto resumeAt = static_cast<std::size_t>(start - (size - 2 * MB));
    EXPECT_TRUE(std::all_of(tail.begin(), tail.begin() + resumeAt, [](char b) { return b == 0; }));
    EXPECT_TRUE(std::equal(tail.begin() + resumeAt, tail.end(), marks.begin() + resumeAt));
}

} // namespace
