#pragma once

#include <string>
#include <string_view>

// Key and value names compare without regard to letter case, in every script (the registry
// treats "Путь" and "ПУТЬ" as one name), and keep the case they were written with. The store
// compares the folded form and keeps the written one beside it.

bool IsValidUtf8(std::string_view text);

// A name the store accepts: valid UTF-8 without control characters (those would break the
// line-based export text and the tool's listing).
bool IsValidName(std::string_view name);

// The form in which names are compared; only for valid names.
std::string FoldName(std::string_view name);

// For the fixed words of the store's texts ("REG_SZ", "HKEY_CURRENT_USER"), which are ASCII.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
