#include "queue/NewEntry.h"

#include "format/SizeTimeText.h"
#include "queue/SizeProbe.h"

QueueEntry NewQueueEntry(const QByteArray& source, const QByteArray& target, bool appendName) {
    QueueEntry entry = QueueEntry::Of(source, FormatSize(ProbeFileSize(source)), target);
    if (appendName) {
        entry.OutFile += entry.FileName;
    }
    return entry;
}
