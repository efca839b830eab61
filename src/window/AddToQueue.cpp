// Making a queue entry from a source path.
#include "format/SizeTimeText.h"
#include "queue/QueueEntry.h"
#include "queue/SizeProbe.h"
#include "window/Mainwnd.h"
#include "window/QueueRow.h"

#include <QTreeWidget>

void TMainWndForm::AddToQueue(const QString& source, const QString& target, bool appendName) {
    QueueEntry entry = QueueEntry::Of(source, FormatSize(ProbeFileSize(source)), target);
    if (appendName) {
        entry.OutFile += entry.FileName; // the target is a directory ending with its separator
    }
    FileList->addTopLevelItem(MakeQueueRow(entry));
    if (Settings.AutoSave) {
        SaveQueue();
    }
}
