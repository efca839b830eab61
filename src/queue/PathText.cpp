/*
 * Converts paths through UTF-8; a round trip that changes bytes reveals inexact text.
 */
#include "queue/PathText.h"

QString PathText(const QByteArray& path) {
    return QString::fromUtf8(path);
}

QByteArray PathBytes(const QString& text) {
    return text.toUtf8();
}

bool ShownExactly(const QByteArray& path) {
    return PathBytes(PathText(path)) == path;
}
