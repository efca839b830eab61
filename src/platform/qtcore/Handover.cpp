#include "platform/qtcore/Handover.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace {

// Says what the bytes are and in which form, so that a stray writer is never read as a request.
constexpr std::int32_t Magic = 0x4e434832; // "NCH2"

} // namespace

QByteArray EncodeHandover(const Handover& handover) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << static_cast<std::int32_t>(handover.What) << handover.Files
        << handover.ActivationToken << handover.StartupId << quint64{handover.Id}
        << qint64{handover.AnswerByNs};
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
    quint64 id = 0;
    qint64 answerBy = 0;
    in >> handover.ActivationToken >> handover.StartupId >> id >> answerBy;
    handover.Id = id;
    handover.AnswerByNs = answerBy;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    handover.What = static_cast<Handover::Kind>(kind);
    return handover;
}

bool AnswerStillAwaited(const Handover& handover, std::chrono::nanoseconds margin) {
    if (handover.AnswerByNs == 0) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return now + margin < std::chrono::nanoseconds(handover.AnswerByNs);
}

void AwaitAnswerUntil(Handover& handover, std::chrono::steady_clock::time_point deadline) {
    handover.AnswerByNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
}

std::string InstanceKey(const std::string& storePath) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(storePath), QCryptographicHash::Sha256);
    return digest.toHex().left(20).toStdString();
}
