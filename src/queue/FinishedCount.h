#pragma once

#include "platform/registry/RegValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class TRegistry;
struct QueueEntry;

// The count of finished entries at the head of the stored queue (FinishedEntries) and the digest
// that ties it to the entries it was written for (FinishedDigest). The digest is carried forward
// one finished entry at a time from its InFile and OutFile, so recording one more finished file
// costs the same in a queue of any length; a count whose digest does not match the entries it
// would skip was written for other entries (an import of an older export, another program's
// rewrite) and skips nothing. What reads or writes the store works in the current key, the
// queue's.

// The digest of the finished entries once `inFile` and `outFile` have joined those of `digest`;
// the digest of no entry is empty.
QByteArray FinishedDigestAfter(const QByteArray& digest, const QByteArray& inFile,
                               const QByteArray& outFile);

struct FinishedCount {
    // None when the stored count is not a DWORD; 0 when there is none.
    std::optional<std::int32_t> Finished;
    QByteArray Digest; // empty when there is none
};
FinishedCount ReadFinishedCount(TRegistry& registry);
// The same from the two values as they are stored, either of them missing.
FinishedCount FinishedCountOf(const std::optional<RegValue>& count,
                              const std::optional<RegValue>& digest);
void WriteFinishedCount(TRegistry& registry, std::int32_t finished, const QByteArray& digest);
void DeleteFinishedCount(TRegistry& registry);

// How many of `entries` (read from 0 on) the load skips, with the digest of those. A count that
// cannot be right (not a DWORD, negative, more than the entries) or that was written for other
// entries skips none, and `problem` then says so.
int FinishedToSkip(const FinishedCount& stored, const QList<QueueEntry>& entries,
                   QByteArray& digest, QString& problem);
