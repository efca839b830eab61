#include "format/ProgressLine.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t Mb = 1024 * 1024;

struct LineCase {
    const char* Name;
    ProgressFigures Figures;
    std::int32_t Width;
    const char* Line;
};

} // namespace

TEST(ProgressLine, Cases) {
    const std::vector<LineCase> table{
        {"typical",
         {QStringLiteral("film.mkv"), 315 * Mb, 700 * Mb, 2 * Mb, 3},
         100,
         "film.mkv  315Мб из 700Мб  45%  2048Кб/с  осталось 03:12  в очереди 3"},
        // Below 20 bytes a second the estimate is noise; a file done has nothing left.
        {"slow",
         {QStringLiteral("a.bin"), 100, 1000, 19, 0},
         100,
         "a.bin  100б из 1000б  10%  19б/с  в очереди 0"},
        {"done",
         {QStringLiteral("a.bin"), 1000, 1000, 500, 0},
         100,
         "a.bin  1000б из 1000б  100%  500б/с  в очереди 0"},
        // A source whose size is not known yet, or one that grew past it.
        {"no total",
         {QStringLiteral("a.bin"), 0, 0, 0, 1},
         100,
         "a.bin  0б из 0б  0%  0б/с  в очереди 1"},
        {"past total",
         {QStringLiteral("a.bin"), 2000, 1000, 0, 1},
         100,
         "a.bin  2000б из 1000б  100%  0б/с  в очереди 1"},
        {"huge",
         {QStringLiteral("a"), std::numeric_limits<std::int64_t>::max() / 2,
          std::numeric_limits<std::int64_t>::max(), 1, 0},
         100,
         "a  4398046511103Мб из 8796093022207Мб  50%  1б/с  в очереди 0"},
        // A name too long for the width gives up its middle, and the line fills the width.
        {"long name",
         {QStringLiteral("a-very-long-name-of-a-film-1080p.mkv"), 0, 0, 0, 0},
         50,
         "a-very-l…080p.mkv  0б из 0б  0%  0б/с  в очереди 0"},
        // Narrower than the figures: the name keeps enough to be told apart, the end is cut.
        {"narrow",
         {QStringLiteral("a-very-long-name-of-a-film-1080p.mkv"), 0, 0, 0, 0},
         20,
         "a-ve….mkv  0б из 0б "},
        {"no room", {QStringLiteral("a.bin"), 0, 0, 0, 0}, 0, ""},
    };
    for (const LineCase& row : table) {
        const QString line = ProgressLine(row.Figures, row.Width);
        EXPECT_EQ(line.toStdString(), row.Line) << row.Name;
        EXPECT_LE(line.size(), row.Width) << row.Name;
    }
}
