// The queue in the store: SaveQueue rewrites the stored entries whole, LoadQueue replaces the rows
// with them. Each runs as one group of the store, so a save that is cut off by a crash leaves the
// previous queue whole, and a save or load is one pass over the key's values in memory.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/QueueEntry.h"
#include "queue/QueueKey.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"
#include "window/SizeTimeText.h"
#include "window/TProgressBar.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// The names of entry n's three values.
struct EntryNames {
    explicit EntryNames(int n)
        : InFile("InFile" + std::to_string(n)), OutFile("OutFile" + std::to_string(n)),
          SizeFile("SizeFile" + std::to_string(n)) {}

    std::string InFile;
    std::string OutFile;
    std::string SizeFile;
};

void WriteEntry(TRegistry& registry, int n, const QString& inFile, const QString& outFile,
                const QString& sizeFile) {
    const EntryNames names(n);
    registry.WriteString(names.InFile, inFile.toStdString());
    registry.WriteString(names.OutFile, outFile.toStdString());
    registry.WriteString(names.SizeFile, sizeFile.toStdString());
}

// Removes the run of entries from 0 up to the first index that has none of the three values;
// entries behind such a hole stay. Deleting a missing value does nothing, so deleting all three
// tells whether the entry was there.
void DeleteStoredEntries(TRegistry& registry) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        const bool inFile = registry.DeleteValue(names.InFile);
        const bool outFile = registry.DeleteValue(names.OutFile);
        const bool sizeFile = registry.DeleteValue(names.SizeFile);
        if (!inFile && !outFile && !sizeFile) {
            return;
        }
    }
}

// Reads the value when it exists.
bool ReadText(TRegistry& registry, const std::string& name, QString& text) {
    if (!registry.ValueExists(name)) {
        return false;
    }
    text = QString::fromStdString(registry.ReadString(name));
    return true;
}

// Reads entries from 0 on until the first one that lacks a value; an error of the store ends the
// reading with the entries before it kept in `rows`.
void ReadStoredEntries(TRegistry& registry, QList<QTreeWidgetItem*>& rows) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        QString inFile;
        QString outFile;
        QString sizeFile;
        if (!ReadText(registry, names.InFile, inFile) ||
            !ReadText(registry, names.OutFile, outFile) ||
            !ReadText(registry, names.SizeFile, sizeFile)) {
            return;
        }
        rows.push_back(MakeQueueRow(QueueEntry::Of(inFile, sizeFile, outFile)));
    }
}

} // namespace

void TMainWndForm::SaveQueue() {
    if (!Registry) {
        return;
    }
    RegistryTransaction group(*Registry);
    if (!Registry->OpenKey(QueueKey, true)) {
        return;
    }
    DeleteStoredEntries(*Registry);
    int n = 0;
    if (!CurrentSource.isEmpty()) {
        // A job that ended before it reported its start leaves the bar as the job before it set it.
        std::int64_t size = ProgressBar->Max();
        if (Downloading && DownloadThread) {
            size = DownloadThread->Sample().TotalSize;
        }
        WriteEntry(*Registry, n++, CurrentSource, CurrentTarget, FormatSize(size));
    }
    for (int i = 0; i < FileList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem& row = *FileList->topLevelItem(i);
        WriteEntry(*Registry, n++, row.data(FilePathColumn, InFileRole).toString(),
                   row.text(OutFileColumn), row.text(SizeFileColumn));
    }
}

// Without a store, or with a queue key that can be neither opened nor created, nothing changes:
// the copy goes on and the rows stay.
void TMainWndForm::LoadQueue() {
    if (!Registry || !Registry->OpenKey(QueueKey, true)) {
        return;
    }
    StopLiveJob();
    Downloading = false;
    CurrentSource.clear();
    CurrentTarget.clear();
    PauseButton->setEnabled(false);
    PauseButton->setText(QStringLiteral("Пауза"));
    FileList->clear();
    QList<QTreeWidgetItem*> rows;
    try {
        RegistryTransaction group(*Registry);
        if (Registry->OpenKey(QueueKey, true)) {
            ReadStoredEntries(*Registry, rows);
        }
    } catch (...) {
        FileList->addTopLevelItems(rows); // what was read before the error stays loaded
        throw;
    }
    FileList->addTopLevelItems(rows);
    NextFileButton->setEnabled(!rows.isEmpty());
}

void TMainWndForm::MSaveQueueClick(QObject*) {
    SaveQueue();
}

void TMainWndForm::MLoadQueueClick(QObject*) {
    LoadQueue();
}
