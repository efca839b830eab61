/*
 * Converts registry data between its stored bytes and the text that the tool reads and prints. The
 * parsers take the whole text or return nothing, so a typing slip never yields part of a value.
 * DisplayData chooses the form by type, and ListedData builds on it, changing only texts that
 * would break a one-line listing.
 */
#include "app/reg/DataText.h"

#include "platform/registry/NameFold.h"

#include <QByteArray>
#include <QString>
#include <charconv>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string HexBytes(std::string_view bytes, std::string_view separator) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        // Unsigned, so that the shift gives 0 to 15; a negative char would index outside Digits.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

std::optional<std::string> ParseHexBytes(std::string_view text) {
    std::string bytes;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ',' || text[i] == ' ') {
            ++i;
            continue;
        }
        // Separators may stand between pairs but not inside one: "01,02 ff" gives three bytes,
        // while "0,1" and "012" are refused. An empty text gives empty data.
        if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
        i += 2;
    }
    return bytes;
}

std::optional<int32_t> ParseDword(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
        if (text.empty() || text.size() > 8) {
            return std::nullopt;
        }
    }
    // from_chars takes a minus sign in base 16 too, so "0x-1" has to be stopped here.
    if (text.empty() || text.front() == '+' || (base == 16 && text.front() == '-')) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end check refuses trailing characters, as in "12a". The type is wider than 32 bits so
    // that the range can be tested after the conversion.
    if (error != std::errc() || end != text.data() + text.size() || value < INT32_MIN ||
        value > UINT32_MAX) {
        return std::nullopt;
    }
    // The upper half wraps to the negative number with the same bits: 4294967295 and 0xffffffff
    // both become -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::string DisplayData(const RegValue& value) {
    switch (value.Type) {
    case RegDataType::Sz:
    case RegDataType::ExpandSz:
        // Without a zero byte find returns npos, and substr then gives the whole data.
        return value.Data.substr(0, value.Data.find('\0'));
    case RegDataType::Dword:
        if (const auto integer = DwordValue(value.Data)) {
            return std::to_string(*integer);
        }
        return "hex(4):" + HexBytes(value.Data, ",");
    case RegDataType::Binary:
        break;
    }
    return HexBytes(value.Data, "");
}

std::string ListedData(const RegValue& value) {
    if (value.Type != RegDataType::Sz && value.Type != RegDataType::ExpandSz) {
        return DisplayData(value);
    }
    const std::string text = DisplayData(value);
    if (text.find_first_of("\r\n") != std::string::npos) {
        // Made from the stored data and not from `text`, so the zero byte and what follows it are
        // kept.
        return (value.Type == RegDataType::Sz ? "hex(1):" : "hex(2):") + HexBytes(value.Data, ",");
    }
    if (IsValidUtf8(text)) {
        return text;
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString();
}
