/*
 * Ties the count of finished entries at a saved queue's head to those entries through a chain of
 * SHA-256 digests. Saving stores the count and digest as a pair. Loading reads both back,
 * recomputes the chain over that many entries and accepts the count only if the digests agree.
 */
#include "queue/FinishedCount.h"

#include "platform/registry/Registry.h"
#include "queue/QueueEntry.h"
#include "queue/QueueKey.h"

#include <QCryptographicHash>
#include <string>

QByteArray FinishedDigestAfter(const QByteArray& digest, const QByteArray& inFile,
                               const QByteArray& outFile) {
    // A stored path holds no zero byte, so the zeros keep each entry's two paths apart.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The earlier digest goes in first, so the result depends on the entries' order as well.
    hash.addData(digest);
    hash.addData(inFile);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(outFile);
    hash.addData(QByteArrayView("\0", 1));
    return hash.result();
}

FinishedCount ReadFinishedCount(TRegistry& registry) {
    return FinishedCountOf(registry.ReadValue(FinishedEntriesValue),
                           registry.ReadValue(FinishedDigestValue));
}

FinishedCount FinishedCountOf(const std::optional<RegValue>& count,
                              const std::optional<RegValue>& digest) {
    FinishedCount read;
    if (!count) {
        read.Finished = 0;
    } else if (count->Type == RegDataType::Dword) {
        read.Finished = DwordValue(count->Data);
    }
    // A digest of another type stays empty, which matches no nonzero count, as a SHA-256 result
    // has 32 bytes.
    if (digest && digest->Type == RegDataType::Binary) {
        read.Digest = QByteArray(digest->Data.data(), qsizetype(digest->Data.size()));
    }
    return read;
}

void WriteFinishedCount(TRegistry& registry, std::int32_t finished, const QByteArray& digest) {
    registry.WriteBinary(FinishedDigestValue, digest.toStdString());
    registry.WriteInteger(FinishedEntriesValue, finished);
}

void DeleteFinishedCount(TRegistry& registry) {
    // Count first: a digest left alone reads as 0 finished, while a nonzero count left alone would
    // be refused.
    registry.DeleteValue(FinishedEntriesValue);
    registry.DeleteValue(FinishedDigestValue);
}

int FinishedToSkip(const FinishedCount& stored, const QList<QueueEntry>& entries,
                   QByteArray& digest, QString& problem) {
    digest.clear();
    const std::optional<std::int32_t> finished = stored.Finished;
    // An empty optional does not equal 0, so a count that is no DWORD goes on to the refusal.
    if (finished == 0) {
        return 0;
    }
    const auto refused = [&](const QString& why) {
        const QString shown = finished ? QString::number(*finished) : QStringLiteral("не число");
        problem = QStringLiteral("Число готовых файлов в сохранённой очереди (%1: %2) %3: "
                                 "ни один файл не пропущен, очередь загружена целиком")
                      .arg(QLatin1String(FinishedEntriesValue), shown, why);
        digest.clear();
        return 0;
    };
    // Checked before the loop, so that entries[n] stays in range; a count equal to the size is
    // allowed.
    if (!finished || *finished < 0 || *finished > entries.size()) {
        return refused(QStringLiteral("неверно"));
    }
    for (int n = 0; n < *finished; ++n) {
        digest = FinishedDigestAfter(digest, entries[n].InFile, entries[n].OutFile);
    }
    if (digest != stored.Digest) {
        return refused(QStringLiteral("записано не для этих файлов"));
    }
    return *finished;
}
