#include "queue/SizeProbe.h"

#include "platform/BufferedFile.h"

#include <QFile>

std::int64_t ProbeFileSize(const QByteArray& path) {
    TBufferedFile file;
    if (!file.Open(path.toStdString(), TFileMode::Read)) {
        return -1;
    }
    file.Seek(0, TSeekOrigin::End);
    return file.Tell();
}

std::int64_t ProbeFileSize(const QString& path) {
    return ProbeFileSize(QFile::encodeName(path));
}
