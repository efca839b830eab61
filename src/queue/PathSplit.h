#pragma once

#include <QByteArray>
#include <QString>

// A path cut at its last "/", the only separator of a Linux path: "\" is an ordinary character
// of a file name. Directory keeps that separator, so that a name is joined to it by plain
// concatenation; Directory + Name is always the whole path.
template <typename Text> struct PathPartsOf {
    Text Directory; // empty when the path has no separator
    Text Name;      // empty when the path ends with one

    bool operator==(const PathPartsOf&) const = default;
};

using PathParts = PathPartsOf<QByteArray>;
using PathTextParts = PathPartsOf<QString>;

// A path as the file system's bytes, which need not be UTF-8.
PathParts SplitPath(const QByteArray& path);
// A path as a dialog shows it.
PathTextParts SplitPath(const QString& path);
