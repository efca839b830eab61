#include "queue/SizeProbe.h"

#include "platform/smb/SmbAddress.h"
#include "platform/smb/SmbFile.h"
#include "platform/volumes/VolumeAsks.h"

#include <QFile>

namespace {

// Opening a file on a server takes a few round trips besides the connection's own.
constexpr AskLimit ServerLimit{2000};

// As a guest: a share that wants a password shows the size once a job has logged in.
std::int64_t ProbeServerFile(const SmbAddress& address) {
    const std::optional<std::int64_t> size = AskWithin<std::int64_t>(
        QByteArray::fromStdString(address.ServerText()),
        [address] {
            SmbFile file({.TimeoutMs = static_cast<int>(ServerLimit.count()), .Logins = nullptr});
            return file.Open(address) ? file.Size() : std::int64_t{-1};
        },
        ServerLimit);
    return size.value_or(-1);
}

} // namespace

std::int64_t ProbeFileSize(const QByteArray& path) {
    if (IsSmbAddress(path.toStdString())) {
        const std::optional<SmbAddress> address = ParseSmbAddress(path.toStdString(), nullptr);
        return address ? ProbeServerFile(*address) : -1;
    }
    return AskFileFactsWithin(path).Size;
}

std::int64_t ProbeFileSize(const QString& path) {
    return ProbeFileSize(QFile::encodeName(path));
}
