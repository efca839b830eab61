/*
 * Checks, case by case, the exact list of offsets that ResumeCandidates gives for a target's size
 * and a margin, with a third argument fixed at 64 KB.
 */
#include "transfer/ResumePoint.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t KB = 1024;
constexpr std::int64_t MB = 1024 * KB;

struct CandidatesCase {
    const char* Name;
    std::int64_t TargetSize;
    std::int64_t Margin;
    // In descending order, without repeats: for 128 KB, the end less the margin and the start's 64
    // KB coincide and are listed once.
    std::vector<std::int64_t> Expected;
};

void PrintTo(const CandidatesCase& c, std::ostream* out) {
    *out << c.Name;
}

class ResumeCandidatesTest : public testing::TestWithParam<CandidatesCase> {};

TEST_P(ResumeCandidatesTest, NearestTheEndFirstThenFurtherBackThenTheStart) {
    const auto& c = GetParam();
    EXPECT_EQ(ResumeCandidates(c.TargetSize, c.Margin, 64 * KB), c.Expected);
}

// Distances back from the end that are shorter than the margin drop out: 10 MB with a 64 KB margin
// gives 9 MB and 6 MB, but 100 MB with 16 MB gives no 99 or 96 MB, only 84 and 36.
INSTANTIATE_TEST_SUITE_P(
    Targets, ResumeCandidatesTest,
    testing::Values(
        CandidatesCase{"Empty", 0, 64 * KB, {}},
        CandidatesCase{"OfTheMargin", 64 * KB, 64 * KB, {}},
        CandidatesCase{"OneByteLonger", 64 * KB + 1, 64 * KB, {1}},
        CandidatesCase{"TwoWindows", 128 * KB, 64 * KB, {64 * KB}},
        CandidatesCase{"UnderAMegabyte", 200 * KB, 64 * KB, {136 * KB, 64 * KB}},
        CandidatesCase{
            "TenMegabytes", 10 * MB, 64 * KB, {10 * MB - 64 * KB, 9 * MB, 6 * MB, 64 * KB}},
        // a margin of a block larger than the target: only its start is left
        CandidatesCase{"WideMargin", 10 * MB, 16 * MB, {64 * KB}},
        CandidatesCase{"WideMarginPastTheSteps", 100 * MB, 16 * MB, {84 * MB, 36 * MB, 64 * KB}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
