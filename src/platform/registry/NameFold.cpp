#include "platform/registry/NameFold.h"

#include <QByteArray>
#include <QString>

namespace {

bool IsAscii(std::string_view name) {
    for (char c : name) {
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
            if (c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
            }
        }
        return folded;
    }
    return QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded().toStdString();
}
