/*
 * Builds a queue entry from a single size probe, which gives both the shown text and the stored
 * number.
 */
#include "queue/NewEntry.h"

#include "format/SizeTimeText.h"
#include "queue/SizeProbe.h"

QueueEntry NewQueueEntry(const QByteArray& source, const QByteArray& target, bool appendName) {
    const std::int64_t size = ProbeFileSize(source);
    QueueEntry entry = QueueEntry::Of(source, FormatSize(size), target, size);
    if (appendName) {
        entry.OutFile += entry.FileName;
    }
    return entry;
}
