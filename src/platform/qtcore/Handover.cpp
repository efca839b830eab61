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
    Handover handover;
    in >> magic >> kind >> handover.Files >> handover.ActivationToken >> handover.StartupId;
    if (in.status() != QDataStream::Ok || !in.atEnd() || magic != Magic || kind < 0 || kind > 2) {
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
