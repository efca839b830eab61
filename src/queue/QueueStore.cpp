// Each save or load runs as one group of the store, so a save that is cut off by a crash leaves
// the previous queue whole, and a save or load is one pass over the key's values in memory.
#include "queue/QueueStore.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"

#include <QList>
#include <string>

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

// The paths byte for byte, as the file system gave them.
void WriteEntry(TRegistry& registry, int n, const QByteArray& inFile, const QByteArray& outFile,
                const QString& sizeFile) {
    const EntryNames names(n);
    registry.WriteStringBytes(names.InFile, inFile);
    registry.WriteStringBytes(names.OutFile, outFile);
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

bool ReadPath(TRegistry& registry, const std::string& name, QByteArray& path) {
    if (!registry.ValueExists(name)) {
        return false;
    }
    path = registry.ReadStringBytes(name);
    return true;
}

// Reads entries from 0 on until the first one that lacks a value; an error of the store ends the
// reading with the entries before it kept in `entries`.
void ReadStoredEntries(TRegistry& registry, QList<QueueEntry>& entries) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        QByteArray inFile;
        QByteArray outFile;
        QString sizeFile;
        if (!ReadPath(registry, names.InFile, inFile) ||
            !ReadPath(registry, names.OutFile, outFile) ||
            !ReadText(registry, names.SizeFile, sizeFile)) {
            return;
        }
        entries.push_back(QueueEntry::Of(inFile, sizeFile, outFile));
    }
}

} // namespace

bool OpenQueueKey(TRegistry& registry) {
    return registry.OpenKey(QueueKey, true);
}

void SaveQueue(TRegistry& registry, const QAbstractItemModel& rows,
               const std::optional<CurrentTransfer>& current) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    DeleteStoredEntries(registry);
    int n = 0;
    if (current) {
        WriteEntry(registry, n++, current->InFile, current->OutFile, current->SizeFile);
    }
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex caption = rows.index(row, FilePathColumn);
        WriteEntry(registry, n++, caption.data(QueueModel::InFileRole).toByteArray(),
                   caption.data(QueueModel::OutFileRole).toByteArray(),
                   rows.index(row, SizeFileColumn).data().toString());
    }
}

void LoadQueue(TRegistry& registry, QueueModel& queue) {
    queue.Clear();
    QList<QueueEntry> entries;
    try {
        RegistryTransaction group(registry);
        if (OpenQueueKey(registry)) {
            ReadStoredEntries(registry, entries);
        }
    } catch (...) {
        queue.Replace(entries); // what was read before the error stays loaded
        throw;
    }
    queue.Replace(std::move(entries));
}
