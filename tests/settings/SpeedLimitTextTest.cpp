#include "settings/SpeedLimitText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct FormatCase {
    std::int32_t BytesPerSecond;
    const char* Text; // with "." as the separator
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.BytesPerSecond << " bytes a second";
}

class FormatSpeedLimitTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatSpeedLimitTest, WritesThreeSignificantDigitsWithEitherSeparator) {
    const FormatCase c = GetParam();
    EXPECT_EQ(FormatSpeedLimit(c.BytesPerSecond, QChar('.')), QString::fromUtf8(c.Text));
    EXPECT_EQ(FormatSpeedLimit(c.BytesPerSecond, QChar(',')),
              QString::fromUtf8(c.Text).replace(QChar('.'), QChar(',')));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatSpeedLimitTest,
    testing::Values(FormatCase{0, "0"}, FormatCase{100, "0.0977"}, FormatCase{1024, "1"},
                    FormatCase{1536, "1.5"}, FormatCase{50 * 1024, "50"},
                    FormatCase{100000, "97.7"}, FormatCase{100 * 1024, "100"},
                    FormatCase{-100 * 1024, "100"}, FormatCase{999 * 1024, "999"},
                    FormatCase{1000 * 1024, "1E3"}, FormatCase{1500 * 1024, "1.5E3"},
                    FormatCase{5000000, "4.88E3"}));

INSTANTIATE_TEST_SUITE_P(
    Boundaries, FormatSpeedLimitTest,
    testing::Values(FormatCase{1, "0.000977"},   // the smallest magnitude
                    FormatCase{50, "0.0488"},    // a limit below the floor of 100
                    FormatCase{1023487, "999"},  // 999.499.. stays below 1000
                    FormatCase{1023488, "1E3"},  // 999.5 rounds up into the exponent form
                    FormatCase{10 * 1024, "10"}, // zeros of the integer part are kept
                    FormatCase{std::numeric_limits<std::int32_t>::max(), "2.1E6"},
                    FormatCase{std::numeric_limits<std::int32_t>::min(), "2.1E6"}));

struct ParseCase {
    const char* Text;
    QChar Separator;
    std::optional<std::int32_t> BytesPerSecond;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.Text << "\" with '" << static_cast<char>(c.Separator.unicode()) << '\'';
}

class ParseSpeedLimitTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSpeedLimitTest, ReadsTheRegionalFormatOnly) {
    const ParseCase c = GetParam();
    EXPECT_EQ(ParseSpeedLimit(QString::fromUtf8(c.Text), c.Separator), c.BytesPerSecond)
        << "text: '" << c.Text << "'";
}

const QChar Dot('.');
const QChar Comma(',');

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseSpeedLimitTest,
    testing::Values(ParseCase{"100", Dot, 102400}, ParseCase{"100.0", Dot, 102400},
                    ParseCase{"97.7", Dot, 100045}, // 100044.8 rounded
                    ParseCase{"0.05", Dot, 51}, ParseCase{"-20", Dot, -20480},
                    ParseCase{"+1.5", Dot, 1536}, ParseCase{"  50  ", Dot, 51200},
                    ParseCase{"1E3", Dot, 1024000}, ParseCase{"1.5e3", Dot, 1536000},
                    ParseCase{"4.88E3", Dot, 4997120}, ParseCase{"2e-1", Dot, 205},
                    ParseCase{"1,5", Comma, 1536}, ParseCase{"0", Dot, 0},
                    ParseCase{".5", Dot, 512}, ParseCase{"5.", Dot, 5120},
                    ParseCase{"0.00048828125", Dot, 1},  // exactly half a byte rounds up
                    ParseCase{"-0.00048828125", Dot, 0}, // and a negative half rounds up too
                    ParseCase{"1e-400", Dot, 0}));

INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ParseSpeedLimitTest,
    testing::Values(ParseCase{"", Dot, std::nullopt}, ParseCase{"   ", Dot, std::nullopt},
                    ParseCase{"-", Dot, std::nullopt}, ParseCase{".", Dot, std::nullopt},
                    ParseCase{"10a", Dot, std::nullopt}, ParseCase{"abc", Dot, std::nullopt},
                    ParseCase{"1.5", Comma, std::nullopt}, ParseCase{"1,5", Dot, std::nullopt},
                    ParseCase{"1.2.3", Dot, std::nullopt}, ParseCase{"1e", Dot, std::nullopt},
                    ParseCase{"1e+", Dot, std::nullopt}, ParseCase{"- 1", Dot, std::nullopt},
                    ParseCase{"1 000", Dot, std::nullopt}, ParseCase{"0x10", Dot, std::nullopt},
                    ParseCase{"inf", Dot, std::nullopt}, ParseCase{"nan", Dot, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ParseSpeedLimitTest,
    testing::Values(ParseCase{"2097151.999", Dot, 2147483647},   // the largest limit there is
                    ParseCase{"2097152", Dot, std::nullopt},     // 2^31 bytes per second
                    ParseCase{"-2097152", Dot, -2147483647 - 1}, // the smallest one
                    ParseCase{"-2097153", Dot, std::nullopt},
                    ParseCase{"1e400", Dot, std::nullopt}));

TEST(SpeedLimitTextTest, EveryFormattedTextReadsBackWithinItsRounding) {
    for (QChar separator : {Dot, Comma}) {
        for (std::int64_t bytes = 1;
             bytes <= 2000000000; // larger ones round to a text beyond the limit's range
             bytes = bytes * 3 / 2 + 7) {
            const QString text = FormatSpeedLimit(static_cast<std::int32_t>(bytes), separator);
            const auto back = ParseSpeedLimit(text, separator);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            // three significant digits: within half a unit of the third digit, plus the rounding
            EXPECT_LE(std::abs(*back - bytes), bytes / 200 + 1) << text.toStdString();
        }
    }
}

// The rule both editors apply to a typed limit: magnitude, floor, then the box's sign.
struct EditedCase {
    std::int32_t Typed;
    bool On;
    std::int32_t Limit;
};

TEST(SpeedLimitTextTest, AnEditedLimitTakesTheMagnitudeTheFloorAndTheBoxsSign) {
    const EditedCase cases[] = {
        {0, true, 0},
        {0, false, 0}, // none stays none, either way
        {1, true, 100},
        {99, false, -100}, // below the floor: raised to it
        {-50, true, 100},
        {100, true, 100}, // a typed sign counts for nothing
        {5000, false, -5000},
        {-5000, false, -5000},
        {-2147483647 - 1, true, 2147483647}, // the one negative without a positive
        {-2147483647 - 1, false, -2147483647},
    };
    for (const EditedCase& c : cases) {
        EXPECT_EQ(EditedSpeedLimit(c.Typed, c.On), c.Limit) << c.Typed << (c.On ? " on" : " off");
    }
    // Switching the box keeps the magnitude and does not raise it.
    EXPECT_EQ(SpeedLimitWithSign(-50, true), 50);
    EXPECT_EQ(SpeedLimitWithSign(50, false), -50);
}

} // namespace
