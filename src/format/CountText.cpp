/*
 * Picks the Russian word form for a count from its last two digits, and builds the file count text
 * on that.
 */
#include "format/CountText.h"

QString CountForm(std::int64_t count, const QString& one, const QString& few, const QString& many) {
    // Negated as unsigned, since the lowest int64 has no positive counterpart.
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::uint64_t lastTwo = magnitude % 100;
    const std::uint64_t last = magnitude % 10;
    // Must come before the last-digit tests: 112 ends in 2 but takes `many`, while 122 takes
    // `few`.
    if (lastTwo >= 11 && lastTwo <= 14) {
        return many;
    }
    if (last == 1) {
        return one;
    }
    return last >= 2 && last <= 4 ? few : many;
}

QString FilesText(std::int64_t count) {
    return QString::number(count) + u' ' +
           CountForm(count, QStringLiteral("файл"), QStringLiteral("файла"),
                     QStringLiteral("файлов"));
}
