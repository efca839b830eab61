#include "queue/SizeProbe.h"

#include "platform/volumes/VolumeAsks.h"

#include <QFile>

std::int64_t ProbeFileSize(const QString& path) {
    return AskFileFactsWithin(QFile::encodeName(path)).Size;
}
