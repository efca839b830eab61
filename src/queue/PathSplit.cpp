/*
 * Cuts after the last slash; without one, lastIndexOf gives -1, so the cut is 0.
 */
#include "queue/PathSplit.h"

PathParts SplitPath(const QByteArray& path) {
    const qsizetype cut = path.lastIndexOf('/') + 1;
    return {path.left(cut), path.mid(cut)};
}

PathTextParts SplitPath(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
    return {path.left(cut), path.mid(cut)};
}
