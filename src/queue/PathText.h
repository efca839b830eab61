#pragma once

#include <QByteArray>
#include <QString>

// A path is kept as the bytes the file system gave, which need not be UTF-8 (a latin-1 or cp1251
// share). These are the two crossings to and from the text that widgets show.

// The path as it is shown: bytes that are not UTF-8 become replacement characters, so the text
// is readable but need not lead back to the file.
QString PathText(const QByteArray& path);
// The path that a dialog or a field handed back as text.
QByteArray PathBytes(const QString& text);
// Whether the text shows the path exactly: false when the path is not UTF-8, so that its text
// names another file.
bool ShownExactly(const QByteArray& path);
