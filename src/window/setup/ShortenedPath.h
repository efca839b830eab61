#pragma once

#include <QString>
#include <functional>

// The directory `path` as it fits `maxWidth` when drawn: folder names after the root are replaced
// from the front by "..." ("/home/user/deep/dir", "/.../deep/dir", "/.../dir"), and at the
// extreme the root goes too (".../dir", then "dir"). `textWidth` measures a text in the font of
// the label that shows it.
QString ShortenPath(const QString& path, int maxWidth,
                    const std::function<int(const QString&)>& textWidth);
