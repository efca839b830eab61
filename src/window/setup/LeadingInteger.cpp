/*
 * Makes one pass over the text with the index `at`, first space, then sign, then digits, and
 * applies the sign last, so "-12abc" gives -12.
 */
#include "window/setup/LeadingInteger.h"

#include <algorithm>
#include <limits>

std::int32_t LeadingInteger(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        negative = text[at] == QLatin1Char('-');
        ++at;
    }
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at) {
        // Capped after each digit so that the next multiplication cannot overflow 64 bits;
        // "-2147483648" comes out exact, while the same digits unsigned are clamped to 2147483647.
        magnitude = std::min(limit, magnitude * 10 + (text[at].unicode() - u'0'));
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
