#pragma once

#include "platform/registry/RegValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bytes as two lower-case hex digits each, joined by separator.
std::string HexBytes(std::string_view bytes, std::string_view separator);
// Hex digit pairs, optionally separated by commas or spaces; none for anything else.
std::optional<std::string> ParseHexBytes(std::string_view text);
// A DWORD in decimal (-2147483648 to 4294967295) or as 0x with up to eight hex digits.
std::optional<int32_t> ParseDword(std::string_view text);
// The data as `get` and `list` show it: a text up to its zero byte, a DWORD as signed decimal,
// binary data as hex; a DWORD whose data is not four bytes in export notation, hex(4):...
std::string DisplayData(const RegValue& value);
// The data as `list` shows it, on one line and readable: as DisplayData, but a text with a line
// break in export notation (hex(1):..., hex(2):...), and one that is not UTF-8 with U+FFFD in
// place of what is not.
std::string ListedData(const RegValue& value);
