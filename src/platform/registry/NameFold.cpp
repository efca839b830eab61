/*
 * Checks names and brings them to the form they are compared in. Plain ASCII is handled byte by
 * byte, other text by Qt's Unicode functions.
 */
#include "platform/registry/NameFold.h"

#include <QByteArray>
#include <QString>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsAscii(std::string_view name) {
    for (char c : name) {
        // Where char is signed, a byte such as 0xD0 is negative and would pass for ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    if (IsAscii(text)) {
        return true;
    }
    // Qt's decoder replaces every invalid or overlong sequence, so only valid UTF-8 comes back
    // byte for byte.
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QByteArray encoded = decoded.toUtf8();
    return std::string_view(encoded.constData(), size_t(encoded.size())) == text;
}

bool IsValidName(std::string_view name) {
    // Bytes of a multi-byte UTF-8 character are 0x80 or above, so this test cannot hit part of
    // one. An empty name passes; KeyPath::Parse refuses it itself.
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return IsValidUtf8(name);
}

std::string FoldName(std::string_view name) {
    if (IsAscii(name)) {
        std::string folded(name);
        for (char& c : folded) {
            c = AsciiLower(c);
        }
        return folded;
    }
    // The decoder replaces bad bytes, so two different invalid names could fold to the same text
    // here.
    return QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded().toStdString();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}
