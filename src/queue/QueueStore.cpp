// Each save or load runs as one group of the store, so a save that is cut off by a crash leaves
// the previous queue whole, and a save or load is one pass over the key's values in memory.
// A finished file is recorded by raising the count of finished entries, after checking that the
// store still holds what this window wrote: another copy of the program may have saved its own
// queue meanwhile, and that one is then rewritten whole as before.
#include "queue/QueueStore.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/DistinctTargets.h"
#include "queue/FinishedCount.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"

#include <QList>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace {

// The names of entry n's three values, and of the mark it may carry beside them.
struct EntryNames {
    explicit EntryNames(int n)
        : InFile("InFile" + std::to_string(n)), OutFile("OutFile" + std::to_string(n)),
          SizeFile("SizeFile" + std::to_string(n)),
          CopyDiffers(CopyDiffersValue + std::to_string(n)) {}

    std::string InFile;
    std::string OutFile;
    std::string SizeFile;
    std::string CopyDiffers;
};

// The paths byte for byte, as the file system gave them.
void WriteEntry(TRegistry& registry, int n, const StoredEntry& entry) {
    const EntryNames names(n);
    registry.WriteStringBytes(names.InFile, entry.InFile);
    registry.WriteStringBytes(names.OutFile, entry.OutFile);
    registry.WriteString(names.SizeFile, entry.SizeFile.toStdString());
    if (entry.CopyDiffers) {
        registry.WriteInteger(names.CopyDiffers, 1);
    }
}

// The mark is set only by a REG_DWORD of 1; anything else there is ignored.
bool ReadCopyDiffers(TRegistry& registry, const EntryNames& names) {
    const std::optional<RegValue> value = registry.ReadValue(names.CopyDiffers);
    return value && value->Type == RegDataType::Dword && DwordValue(value->Data) == 1;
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
        const bool copyDiffers = registry.DeleteValue(names.CopyDiffers);
        if (!inFile && !outFile && !sizeFile && !copyDiffers) {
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
        QueueEntry entry = QueueEntry::Of(inFile, sizeFile, outFile);
        entry.CopyDiffers = ReadCopyDiffers(registry, names);
        entries.push_back(std::move(entry));
    }
}

// The entries from `first` on as they are stored, up to the first index that has none of the
// three values, as the deletion pass of a save counts them.
std::vector<UnreadEntry> ReadUnread(TRegistry& registry, int first) {
    std::vector<UnreadEntry> unread;
    for (int n = first;; ++n) {
        const EntryNames names(n);
        UnreadEntry entry{registry.ReadValue(names.InFile), registry.ReadValue(names.OutFile),
                          registry.ReadValue(names.SizeFile),
                          registry.ReadValue(names.CopyDiffers)};
        if (!entry.InFile && !entry.OutFile && !entry.SizeFile) {
            return unread;
        }
        unread.push_back(std::move(entry));
    }
}

void WriteUnread(TRegistry& registry, int n, const UnreadEntry& entry) {
    const EntryNames names(n);
    for (const auto& [name, value] :
         {std::pair{&names.InFile, &entry.InFile}, std::pair{&names.OutFile, &entry.OutFile},
          std::pair{&names.SizeFile, &entry.SizeFile},
          std::pair{&names.CopyDiffers, &entry.CopyDiffers}}) {
        if (*value) {
            registry.WriteValue(*name, **value);
        }
    }
}

StoredEntry StoredOf(const CurrentTransfer& current) {
    return {current.InFile, current.OutFile, current.SizeFile, current.CopyDiffers};
}

StoredEntry EntryOfRow(const QAbstractItemModel& rows, int row) {
    const QModelIndex caption = rows.index(row, FilePathColumn);
    return {caption.data(QueueModel::InFileRole).toByteArray(),
            caption.data(QueueModel::OutFileRole).toByteArray(),
            rows.index(row, SizeFileColumn).data().toString(),
            caption.data(QueueModel::CopyDiffersRole).toBool()};
}

// Rewrites the queue compacted, the unread entries behind the rows; the entries written from the
// window are collected in `written` as they go.
void WriteWhole(TRegistry& registry, const QAbstractItemModel& rows,
                const std::optional<CurrentTransfer>& current,
                const std::vector<UnreadEntry>& unread, std::vector<StoredEntry>& written) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    DeleteStoredEntries(registry);
    DeleteFinishedCount(registry);
    int n = 0;
    if (current) {
        const StoredEntry entry = StoredOf(*current);
        WriteEntry(registry, n++, entry);
        written.push_back(entry);
    }
    for (int row = 0; row < rows.rowCount(); ++row) {
        StoredEntry entry = EntryOfRow(rows, row);
        WriteEntry(registry, n++, entry);
        written.push_back(std::move(entry));
    }
    for (const UnreadEntry& entry : unread) {
        WriteUnread(registry, n++, entry);
    }
}

// What a load found in the store.
struct QueueRead {
    QList<QueueEntry> Entries;       // from 0 up to the first that lacks a value or was not read
    std::vector<UnreadEntry> Unread; // from the one that could not be read on
    int Finished = 0;                // entries at the head to skip
    QByteArray Digest;               // of those
    QString Problem;
    int Distinct = 0; // entries renamed or dropped, as two sources had one target
};

// Reads the whole stored queue with the count of finished entries at its head. An entry that
// cannot be read ends the reading: it and those behind it are taken as they are stored, the
// count is checked against the entries before it, and the error is thrown on.
void ReadQueue(TRegistry& registry, QueueRead& read) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    std::exception_ptr stopped;
    try {
        ReadStoredEntries(registry, read.Entries);
    } catch (const RegistryError&) {
        stopped = std::current_exception();
        read.Unread = ReadUnread(registry, int(read.Entries.size()));
    }
    read.Finished = FinishedToSkip(registry, read.Entries, read.Digest, read.Problem);
    if (stopped) {
        std::rethrow_exception(stopped);
    }
}

// The load, less the finished entries; what was read before an error stays loaded.
QString LoadSkipping(TRegistry& registry, QueueModel& queue, QueueRead& read) {
    queue.Clear();
    try {
        ReadQueue(registry, read);
    } catch (...) {
        read.Entries.remove(0, read.Finished);
        queue.Replace(read.Entries);
        throw;
    }
    read.Entries.remove(0, read.Finished);
    // A queue stored by hand or by an older copy may name one target for two sources.
    read.Distinct = MakeTargetsDistinct(read.Entries);
    queue.Replace(read.Entries);
    return read.Problem;
}

} // namespace

bool OpenQueueKey(TRegistry& registry) {
    return registry.OpenKey(QueueKey, true);
}

void SaveQueue(TRegistry& registry, const QAbstractItemModel& rows,
               const std::optional<CurrentTransfer>& current,
               const std::vector<UnreadEntry>& unread) {
    std::vector<StoredEntry> written;
    WriteWhole(registry, rows, current, unread, written);
}

QString LoadQueue(TRegistry& registry, QueueModel& queue) {
    QueueRead read;
    return LoadSkipping(registry, queue, read);
}

void QueueSaver::Save(TRegistry& registry, const QAbstractItemModel& rows,
                      const std::optional<CurrentTransfer>& current) {
    if (Known && std::size_t(rows.rowCount()) < Stored.size()) {
        std::vector<StoredEntry> entries;
        entries.reserve(std::size_t(rows.rowCount()) + 1);
        if (current) {
            entries.push_back(StoredOf(*current));
        }
        for (int row = 0; row < rows.rowCount(); ++row) {
            entries.push_back(EntryOfRow(rows, row));
        }
        if (TryMarkFinished(registry, entries)) {
            return;
        }
    }
    SaveWhole(registry, rows, current);
}

void QueueSaver::SaveWhole(TRegistry& registry, const QAbstractItemModel& rows,
                           const std::optional<CurrentTransfer>& current) {
    Known = false; // a save cut short by an error leaves the store unknown
    Stored.clear();
    Finished = 0;
    Digest.clear();
    WriteWhole(registry, rows, current, Unread, Stored);
    Known = registry.HasCurrentKey();
}

QString QueueSaver::Load(TRegistry& registry, QueueModel& queue) {
    Known = false;
    Stored.clear();
    Finished = 0;
    Digest.clear();
    Unread.clear();
    QueueRead read;
    try {
        LoadSkipping(registry, queue, read);
    } catch (...) {
        Unread = std::move(read.Unread); // the next save rewrites the queue whole, these behind
        throw;
    }
    if (!read.Problem.isEmpty() || read.Distinct != 0 || !registry.HasCurrentKey()) {
        return read.Problem; // the next save rewrites the queue whole
    }
    for (const QueueEntry& entry : queue.All()) {
        Stored.push_back({entry.InFile, entry.OutFile, entry.SizeFile, entry.CopyDiffers});
    }
    Finished = read.Finished;
    Digest = read.Digest;
    Known = true;
    return read.Problem;
}

// The step applies when `entries` are what is stored less some at the head, the finished entries
// stay below the compaction limit, and the store still holds those head entries where this window
// left them.
bool QueueSaver::TryMarkFinished(TRegistry& registry, const std::vector<StoredEntry>& entries) {
    if (entries.size() >= Stored.size()) {
        return false;
    }
    const std::size_t done = Stored.size() - entries.size();
    const int finished = Finished + int(done);
    const int total = Finished + int(Stored.size());
    if (finished >= MostFinished || finished * 10 >= total ||
        !std::equal(entries.begin(), entries.end(), Stored.begin() + std::ptrdiff_t(done))) {
        return false;
    }
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return false;
    }
    if (const FinishedCount stored = ReadFinishedCount(registry);
        stored.Finished != Finished || (Finished > 0 && stored.Digest != Digest)) {
        return false;
    }
    for (std::size_t n = 0; n < done; ++n) {
        const EntryNames names(Finished + int(n));
        if (!registry.ValueExists(names.InFile) || !registry.ValueExists(names.OutFile) ||
            registry.ReadStringBytes(names.InFile) != Stored[n].InFile ||
            registry.ReadStringBytes(names.OutFile) != Stored[n].OutFile) {
            return false;
        }
    }
    QByteArray digest = Digest;
    for (std::size_t n = 0; n < done; ++n) {
        digest = FinishedDigestAfter(digest, Stored[n].InFile, Stored[n].OutFile);
    }
    Known = false;
    WriteFinishedCount(registry, finished, digest);
    Stored.erase(Stored.begin(), Stored.begin() + std::ptrdiff_t(done));
    Finished = finished;
    Digest = std::move(digest);
    Known = true;
    return true;
}
