/*
 * Checks the size and time texts against tables that sit on the unit boundaries and the limits of
 * the integer types.
 */
#include "format/SizeTimeText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

TEST(SizeTimeText, FormatSize) {
    // A unit is kept up to 10239 of it: 10240 bytes become 10Кб, and 10485759 bytes, one short of
    // 10Мб, truncate to 10239Кб. Megabytes are the largest unit.
    const std::vector<std::pair<std::int64_t, const char*>> table{
        {-1, "-1б"},
        {INT64_MIN, "-9223372036854775808б"},
        {0, "0б"},
        {10239, "10239б"},
        {10240, "10Кб"},
        {10752, "10Кб"}, // ten and a half kilobytes: truncated
        {131072, "128Кб"},
        {10485759, "10239Кб"},
        {10485760, "10Мб"},
        {std::int64_t(1) << 32, "4096Мб"},
        {INT64_MAX, "8796093022207Мб"},
    };
    for (const auto& [count, text] : table) {
        EXPECT_EQ(FormatSize(count).toStdString(), text) << count;
    }
}

TEST(SizeTimeText, FormatTime) {
    // Hours appear from 3600 on and do not wrap into days; INT32_MAX is 596523 hours and 847
    // seconds, hence 14:07. Negative times read as zero.
    const std::vector<std::pair<std::int32_t, const char*>> table{
        {0, "00:00"},
        {59, "00:59"},
        {61, "01:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {10 * 3600, "10:00:00"},
        {25 * 3600 + 61, "25:01:01"},
        {INT32_MAX, "596523:14:07"},
        {-1, "00:00"},
        {INT32_MIN, "00:00"},
    };
    for (const auto& [seconds, text] : table) {
        EXPECT_EQ(FormatTime(seconds).toStdString(), text) << seconds;
    }
}
