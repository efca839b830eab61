#pragma once

#include <QString>

// A path cut at its last "\" or "/". Directory keeps that separator, so that a name is joined to
// it by plain concatenation; Directory + Name is always the whole path.
struct PathParts {
    QString Directory; // empty when the path has no separator
    QString Name;      // empty when the path ends with one

    bool operator==(const PathParts&) const = default;
};

// Both separators count, wherever they stand and however they are mixed.
PathParts SplitPath(const QString& path);
