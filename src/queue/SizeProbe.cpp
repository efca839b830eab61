#include "queue/SizeProbe.h"

#include "platform/volumes/VolumeAsks.h"

#include <QFile>

std::int64_t ProbeFileSize(const QByteArray& path) {
    return AskFileFactsWithin(path).Size;
}

std::int64_t ProbeFileSize(const QString& path) {
    return ProbeFileSize(QFile::encodeName(path));
}
