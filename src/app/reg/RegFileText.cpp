/*
 * Writes single lines of a registry text from a key path or a stored value. A value gets its
 * readable form only when that form can carry its bytes exactly; otherwise the bytes go out as hex
 * under the type's code, so nothing is lost.
 */
#include "app/reg/RegFileText.h"

#include "app/reg/DataText.h"
#include "platform/registry/NameFold.h"

#include <cstdio>

namespace {

// regedit breaks long hex data after a comma once a line reaches this width.
constexpr size_t HexLineWidth = 77;

// The quoted form implies one zero byte at the end, so that byte must be there and is left out of
// the search for zeros and line breaks.
bool HasQuotedForm(const std::string& data) {
    if (data.empty() || data.back() != '\0') {
        return false;
    }
    const std::string_view text(data.data(), data.size() - 1);
    // The length 3 is needed, because a plain C string would end at its leading zero.
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
           IsValidUtf8(text);
}

std::string HexData(const std::string& head, const std::string& bytes) {
    std::string text = head;
    size_t lineStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += HexBytes(std::string_view(bytes).substr(i, 1), "");
        if (i + 1 < bytes.size()) {
            text += ',';
            // The width is tested after a comma, so a byte is never split and the last line never
            // ends in "\". The head counts towards the first line, and the two spaces of
            // indentation towards each later one.
            if (text.size() - lineStart >= HexLineWidth) {
                text += "\\\n";
                lineStart = text.size();
                text += "  ";
            }
        }
    }
    return text;
}

} // namespace

std::string SectionLine(const std::string& keyPath) {
    // The root's "\" is dropped, or the line would end in "\]".
    return "[" + std::string(RegFileRoot) + (keyPath == "\\" ? std::string() : keyPath) + "]";
}

std::string QuotedText(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string ValueLine(const std::string& name, const RegValue& value) {
    const std::string head = (name.empty() ? std::string("@") : QuotedText(name)) + "=";
    switch (value.Type) {
    case RegDataType::Sz:
        if (HasQuotedForm(value.Data)) {
            return head + QuotedText(std::string_view(value.Data).substr(0, value.Data.size() - 1));
        }
        return HexData(head + "hex(1):", value.Data);
    case RegDataType::ExpandSz:
        return HexData(head + "hex(2):", value.Data);
    case RegDataType::Dword:
        if (const auto integer = DwordValue(value.Data)) {
            char digits[16];
            // The cast to unsigned writes a negative number as its 32 bits: -1 becomes ffffffff.
            std::snprintf(digits, sizeof digits, "%08x", static_cast<uint32_t>(*integer));
            return head + "dword:" + digits;
        }
        return HexData(head + "hex(4):", value.Data);
    case RegDataType::Binary:
        break;
    }
    return HexData(head + "hex:", value.Data);
}
