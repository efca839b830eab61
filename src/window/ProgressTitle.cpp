#include "window/ProgressTitle.h"

#include <algorithm>

QString ProgressTitle(qint64 position, qint64 totalSize, const QString& sourcePath) {
    // The name begins after the last separator of either kind.
    const qsizetype separator = std::max(sourcePath.lastIndexOf(QLatin1Char('/')),
                                         sourcePath.lastIndexOf(QLatin1Char('\\')));
    const QString fileName = sourcePath.mid(separator + 1);
    const qint64 percent = totalSize != 0 ? position * 100 / totalSize : 100;
    return QString::number(percent) + QStringLiteral("% ") + fileName;
}
