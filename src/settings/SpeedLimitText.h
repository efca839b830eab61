#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

// The speed limit as the user reads and types it: kilobytes per second (1 KB = 1024 bytes), three
// significant digits, in the decimal format of the user's region. The limit itself is bytes per
// second with a sign (greater than 0 on, less than 0 off with its magnitude kept, 0 none).

// The lowest limit the window's editors set: a positive limit below it is raised to it, which
// keeps a job's first block at 16 bytes or more.
constexpr std::int32_t MinimumSpeedLimit = 100;

// |limit|; the one negative value without a positive counterpart keeps the largest magnitude.
std::int32_t SpeedLimitMagnitude(std::int32_t limit);
// The magnitude of `limit`, on (positive) or off (negative) as its check box says.
std::int32_t SpeedLimitWithSign(std::int32_t limit, bool on);
// What an editor (the main window's field, the setup dialog) sets for a typed `limit`: its
// magnitude, raised to MinimumSpeedLimit when it lies between 0 and that, with the box's sign.
std::int32_t EditedSpeedLimit(std::int32_t limit, bool on);

// The decimal separator of the user's regional settings ("," on a Russian system, "." on an English
// one), as LC_ALL, LC_NUMERIC and LANG decide it for this process.
QChar RegionalDecimalSeparator();

// The magnitude of `bytesPerSecond` in KB/s: "0", "0.0977", "97.7", "999", and from 1000 KB/s on
// the exponent form "1E3", "1.5E3", "4.88E3".
QString FormatSpeedLimit(std::int32_t bytesPerSecond, QChar decimalSeparator);
QString FormatSpeedLimit(std::int32_t bytesPerSecond);

// Reads a number of KB/s ("  -1,5e2 ") and gives bytes per second, rounded half up; nothing when
// the text is not a number in the regional format or its value does not fit a signed 32-bit count.
std::optional<std::int32_t> ParseSpeedLimit(const QString& text, QChar decimalSeparator);
std::optional<std::int32_t> ParseSpeedLimit(const QString& text);
