#include "queue/SizeProbe.h"

#include "platform/BufferedFile.h"

#include <QFile>

std::int64_t ProbeFileSize(const QString& path) {
    TBufferedFile file;
    if (!file.Open(QFile::encodeName(path).toStdString(), TFileMode::Read)) {
        return -1;
    }
    file.Seek(0, TSeekOrigin::End);
    return file.Tell();
}
