/*
 * Compares FilesText with a table of counts and their Russian word forms, negative counts and the
 * lowest 64-bit value included.
 */
#include "format/CountText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

// The word's form follows the last two digits: 11 to 14 take the many form whatever comes before.
TEST(CountText, FilesTakeTheirForm) {
    // 111 ends in 11 and takes the many form, while 101 ends in 01 and takes the singular. The
    // minimum ends in 08, so many; its magnitude does not fit in int64.
    const std::vector<std::pair<std::int64_t, const char*>> table{
        {0, "0 файлов"},
        {1, "1 файл"},
        {2, "2 файла"},
        {4, "4 файла"},
        {5, "5 файлов"},
        {11, "11 файлов"},
        {12, "12 файлов"},
        {14, "14 файлов"},
        {21, "21 файл"},
        {22, "22 файла"},
        {25, "25 файлов"},
        {101, "101 файл"},
        {111, "111 файлов"},
        {112, "112 файлов"},
        {1004, "1004 файла"},
        {-1, "-1 файл"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 файлов"}};
    for (const auto& [count, text] : table) {
        EXPECT_EQ(FilesText(count).toStdString(), text) << count;
    }
}
