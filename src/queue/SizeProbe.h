#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The size of a source as its queue entry records it: the file opened for reading once and
// measured at its end, with 64-bit positions so that sources past 2 GiB count whole. -1 when the
// file does not open (missing, no access, a share that does not answer).
std::int64_t ProbeFileSize(const QByteArray& path);
std::int64_t ProbeFileSize(const QString& path);
