/*
 * Turns a queue entry into a list row and reads it back.
 */
#include "window/QueueRow.h"

#include <QTreeWidgetItem>

QTreeWidgetItem* MakeQueueRow(const QueueEntry& entry) {
    // The texts fill columns 0 to 3 in this order, which the column constants must match.
    auto* row = new QTreeWidgetItem(
        QStringList{entry.FilePath, entry.FileName, entry.SizeFile, entry.OutFile});
    row->setData(FilePathColumn, InFileRole, entry.InFile);
    return row;
}

QueueEntry ReadQueueRow(const QTreeWidgetItem& row) {
    return {row.text(FilePathColumn), row.text(FileNameColumn), row.text(SizeFileColumn),
            row.text(OutFileColumn), row.data(FilePathColumn, InFileRole).toString()};
}
