/*
 * Converts between type codes, type names and value bytes. One table serves the three type
 * lookups, so a new type needs a row there and a larger array size; the data functions do not look
 * at a value's type.
 */
#include "platform/registry/RegValue.h"

#include "platform/registry/NameFold.h"

#include <array>
#include <cstdint>

namespace {

struct TypeName {
    RegDataType Type;
    std::string_view Name;
};

constexpr std::array<TypeName, 4> TypeNames{{
    {RegDataType::Sz, "REG_SZ"},
    {RegDataType::ExpandSz, "REG_EXPAND_SZ"},
    {RegDataType::Binary, "REG_BINARY"},
    {RegDataType::Dword, "REG_DWORD"},
}};

} // namespace

std::string_view RegDataTypeName(RegDataType type) {
    for (const auto& entry : TypeNames) {
        if (entry.Type == type) {
            return entry.Name;
        }
    }
    // This name is not in the table, so ParseRegDataType does not read it back.
    return "REG_NONE";
}

std::optional<RegDataType> ParseRegDataType(std::string_view name) {
    for (const auto& entry : TypeNames) {
        if (EqualsIgnoringAsciiCase(entry.Name, name)) {
            return entry.Type;
        }
    }
    return std::nullopt;
}

std::optional<RegDataType> RegDataTypeFromCode(long long code) {
    for (const auto& entry : TypeNames) {
        if (static_cast<long long>(entry.Type) == code) {
            return entry.Type;
        }
    }
    return std::nullopt;
}

std::string TextData(std::string_view text) {
    std::string data(text);
    data.push_back('\0');
    return data;
}

std::string DwordData(int32_t value) {
    // Shifting the unsigned form gives the two's complement bytes: -2 is 0xFFFFFFFE and becomes FE
    // FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) {
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return data;
}

std::optional<int32_t> DwordValue(std::string_view data) {
    if (data.size() != 4) {
        return std::nullopt;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Without the cast to unsigned char, a byte such as 0xFE could be sign-extended and set
        // the higher bits too.
        bits |= uint32_t(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return static_cast<int32_t>(bits);
}
