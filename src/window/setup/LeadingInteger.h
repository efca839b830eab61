#pragma once

#include <QString>
#include <cstdint>

// The whole number at the start of `text`: white space skipped, an optional "+" or "-", then
// decimal digits up to the first other character. A text without such digits gives 0; a number
// beyond the 32-bit range gives the nearest end of it.
std::int32_t LeadingInteger(const QString& text);
