#pragma once

#include "platform/registry/RegValue.h"

#include <string>
#include <string_view>

// The pieces of regedit's "Windows Registry Editor Version 5.00" text that export writes and
// import reads, in UTF-8.
inline constexpr std::string_view RegFileHeader = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view RegFileRoot = "HKEY_CURRENT_USER";

// "[HKEY_CURRENT_USER\Software\Quellvane]" for the store path "\Software\Quellvane".
std::string SectionLine(const std::string& keyPath);
// "Name"="text", "Name"=dword:0000000a, "Name"=hex(2):..., @=... for the unnamed value. A text
// that the quoted form cannot carry exactly (no zero byte at its end, a zero byte or a line break
// inside, not UTF-8) is written as hex(1), a DWORD that is not four bytes as hex(4), so that an
// import gives back the same bytes.
std::string ValueLine(const std::string& name, const RegValue& value);
// A name or text in quotes, with "\" and the quote escaped.
std::string QuotedText(std::string_view text);
