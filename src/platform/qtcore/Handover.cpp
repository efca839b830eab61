#include "platform/qtcore/Handover.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace {

// Says what the bytes are and in which form, so that a stray writer is never read as a request.
constexpr std::int32_t Magic = 0x4e434831; // "NCH1"

} // namespace

QByteArray EncodeHandover(const Handover& handover) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << static_cast<std::int32_t>(handover.What) << handover.Files
        << handover.ActivationToken << handover.StartupId;
    return bytes;
}

std::optional<Handover> DecodeHandover(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    std::int32_t magic = 0;
    std::int32_t kind = -1;
    quint32 count = 0;
    in >> magic >> kind >> count;
    // The count is checked against the bytes there are before anything is made for it: a stray
    // writer's count would otherwise reserve gigabytes.
    if (in.status() != QDataStream::Ok || magic != Magic || kind < 0 || kind > 2 ||
        count > static_cast<quint32>(bytes.size())) {
        return std::nullopt;
    }
    Handover handover;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray file;
        in >> file; // Qt reads a long one in steps, never more than the bytes that come
        handover.Files.append(file);
    }
    in >> handover.ActivationToken >> handover.StartupId;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    handover.What = static_cast<Handover::Kind>(kind);
    return handover;
}

std::string InstanceKey(const std::string& storePath) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(storePath), QCryptographicHash::Sha256);
    return digest.toHex().left(20).toStdString();
}
