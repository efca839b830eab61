#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value types the store knows, with the codes the registry gives them.
enum class RegDataType : int { Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4 };

// "REG_SZ", "REG_EXPAND_SZ", "REG_BINARY", "REG_DWORD".
std::string_view RegDataTypeName(RegDataType type);
// The type for one of those names (letter case ignored), or none.
std::optional<RegDataType> ParseRegDataType(std::string_view name);
// The type for a stored code, or none for a code the store does not know.
std::optional<RegDataType> RegDataTypeFromCode(long long code);

// A value as stored: its type and its data bytes, uninterpreted.
struct RegValue {
    RegDataType Type = RegDataType::Binary;
    std::string Data;

    bool operator==(const RegValue&) const = default;
};

// Data as the registry holds it: a text with its terminating zero byte, a DWORD as four bytes
// in little-endian order (a negative number as its two's complement).
std::string TextData(std::string_view text);
std::string DwordData(int32_t value);
// The signed integer of DWORD data; none unless the data is four bytes.
std::optional<int32_t> DwordValue(std::string_view data);
