#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The size of a source as its queue entry records it, with 64-bit positions so that sources past
// 2 GiB count whole. Only a regular file that opens for reading has a size: a missing file, one
// without access, a folder, a pipe, a socket or a device gets -1, and so does a file on a share
// that does not answer within about a second (at once while an earlier question there still
// hangs). It never blocks the caller longer than that. The path is the file system's bytes. An
// smb:// address is asked of its server as a guest, within two seconds.
std::int64_t ProbeFileSize(const QByteArray& path);
std::int64_t ProbeFileSize(const QString& path);
