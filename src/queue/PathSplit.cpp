#include "queue/PathSplit.h"

#include <algorithm>

PathParts SplitPath(const QString& path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1;
    return {path.left(cut), path.mid(cut)};
}
