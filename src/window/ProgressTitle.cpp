/*
 * Formats a copy's percentage and file name for display.
 */
#include "window/ProgressTitle.h"

#include "queue/PathSplit.h"

QString ProgressTitle(qint64 position, qint64 totalSize, const QString& sourcePath) {
    // A zero size gives 100 instead of a division by zero; 1 of 3 gives 33.
    const qint64 percent = totalSize != 0 ? position * 100 / totalSize : 100;
    return QString::number(percent) + QStringLiteral("% ") + SplitPath(sourcePath).Name;
}
