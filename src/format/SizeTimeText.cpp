/*
 * Writes byte counts and durations as short text, in whole numbers throughout.
 */
#include "format/SizeTimeText.h"

namespace {

// The thresholds are ten units, so small sizes keep their detail: 10239 stays "10239б", and 10240
// becomes "10Кб".
constexpr std::int64_t KilobyteFrom = 10240;
constexpr std::int64_t MegabyteFrom = 10485760;

QString TwoDigits(std::int32_t value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatSize(std::int64_t bytes) {
    if (bytes < KilobyteFrom) {
        return QString::number(bytes) + QStringLiteral("б");
    }
    if (bytes < MegabyteFrom) {
        return QString::number(bytes / 1024) + QStringLiteral("Кб");
    }
    return QString::number(bytes / 1024 / 1024) + QStringLiteral("Мб");
}

QString FormatTime(std::int32_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    QString text;
    // From 60 full minutes on, hours go in front and the minutes wrap: 3725 seconds give
    // "1:02:05", while 3599 give "59:59".
    if (seconds / 60 >= 60) {
        text = QString::number(seconds / 3600) + QLatin1Char(':');
    }
    return text + TwoDigits(seconds / 60 % 60) + QLatin1Char(':') + TwoDigits(seconds % 60);
}
