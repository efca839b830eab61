#pragma once

#include <QString>
#include <cstdint>

// A count of bytes with the unit "б", "Кб" or "Мб": each unit from ten of it upward, divisions
// truncated, no grouping of digits, no unit above "Мб". A negative count is written in bytes.
QString FormatSize(std::int64_t bytes);

// Seconds as minutes:seconds, with hours in front from one hour on (unpadded, no wrap at 24).
// A negative count shows as "00:00".
QString FormatTime(std::int32_t seconds);
