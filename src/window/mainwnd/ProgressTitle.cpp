/*
 * Formats a copy's progress as a title, multiplying before the integer division so that 1 of 3
 * gives 33, not 0.
 */
#include "window/mainwnd/ProgressTitle.h"

#include "queue/PathSplit.h"
#include "queue/PathText.h"

QString ProgressTitle(qint64 position, qint64 totalSize, const QByteArray& sourcePath) {
    const qint64 percent = totalSize != 0 ? position * 100 / totalSize : 100;
    return QString::number(percent) + QStringLiteral("% ") + PathText(SplitPath(sourcePath).Name);
}
