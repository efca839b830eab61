#include "queue/QueueEntry.h"

#include "queue/PathSplit.h"

#include <QTreeWidgetItem>

QueueEntry QueueEntry::Of(const QString& inFile, const QString& sizeFile, const QString& outFile) {
    PathParts parts = SplitPath(inFile);
    return {std::move(parts.Directory), std::move(parts.Name), sizeFile, outFile, inFile};
}

QTreeWidgetItem* MakeQueueRow(const QueueEntry& entry) {
    auto* row = new QTreeWidgetItem(
        QStringList{entry.FilePath, entry.FileName, entry.SizeFile, entry.OutFile});
    row->setData(FilePathColumn, InFileRole, entry.InFile);
    return row;
}

QueueEntry ReadQueueRow(const QTreeWidgetItem& row) {
    return {row.text(FilePathColumn), row.text(FileNameColumn), row.text(SizeFileColumn),
            row.text(OutFileColumn), row.data(FilePathColumn, InFileRole).toString()};
}
