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

// The names of entry n's values, by EntryValue.
struct EntryNames {
    explicit EntryNames(int n) {
        for (std::size_t value = 0; value < EntryValueCount; ++value) {
            Names[value] = EntryValuePrefixes[value] + std::to_string(n);
        }
    }
    const std::string& operator[](EntryValue value) const { return Names[value]; }

    std::array<std::string, EntryValueCount> Names;
};

// The paths byte for byte, as the file system gave them; an unknown size is no value.
void WriteEntry(TRegistry& registry, int n, const StoredEntry& entry) {
    const EntryNames names(n);
    registry.WriteStringBytes(names[InFileValue], entry.InFile);
    registry.WriteStringBytes(names[OutFileValue], entry.OutFile);
    registry.WriteString(names[SizeFileValue], entry.SizeFile.toStdString());
    if (entry.SizeBytes >= 0) {
        registry.WriteString(names[SizeBytesValue], std::to_string(entry.SizeBytes));
    }
    if (entry.CopyDiffers) {
        registry.WriteInteger(names[CopyDiffersValue], 1);
    }
    if (!entry.FailedReason.isEmpty()) {
        registry.WriteString(names[FailedReasonValue], entry.FailedReason.toStdString());
    }
}

// The mark is set only by a REG_DWORD of 1; anything else there is ignored.
bool ReadCopyDiffers(TRegistry& registry, const std::string& name) {
    const std::optional<RegValue> value = registry.ReadValue(name);
    return value && value->Type == RegDataType::Dword && DwordValue(value->Data) == 1;
}

// Removes the run of entries from 0 up to the first index that has none of the entry's values;
// entries behind such a hole stay. Deleting a missing value does nothing, so deleting them all
// tells whether the entry was there.
void DeleteStoredEntries(TRegistry& registry) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        bool found = false;
        for (const std::string& name : names.Names) {
            found = registry.DeleteValue(name) || found;
        }
        if (!found) {
            return;
        }
    }
}

// A reason of another type than text is no reason: the entry only goes without it.
QString ReadFailedReason(TRegistry& registry, const std::string& name) {
    const std::optional<RegValue> value = registry.ReadValue(name);
    if (!value || value->Type != RegDataType::Sz) {
        return {};
    }
    return QString::fromStdString(value->Data.substr(0, value->Data.find('\0')));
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

// The stored size in bytes; -1 when there is none or it is not a count of bytes, which only
// makes the size unknown.
std::int64_t ReadSizeBytes(TRegistry& registry, const std::string& name) {
    const std::optional<RegValue> value = registry.ReadValue(name);
    if (!value || value->Type != RegDataType::Sz) {
        return -1;
    }
    bool ok = false;
    const qlonglong size =
        QByteArray::fromStdString(value->Data.substr(0, value->Data.find('\0'))).toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

// Reads entries from 0 on until the first one that lacks a value; an error of the store ends the
// reading with the entries before it kept in `entries`.
void ReadStoredEntries(TRegistry& registry, QList<QueueEntry>& entries) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        QByteArray inFile;
        QByteArray outFile;
        QString sizeFile;
        if (!ReadPath(registry, names[InFileValue], inFile) ||
            !ReadPath(registry, names[OutFileValue], outFile) ||
            !ReadText(registry, names[SizeFileValue], sizeFile)) {
            return;
        }
        QueueEntry entry = QueueEntry::Of(inFile, sizeFile, outFile,
                                          ReadSizeBytes(registry, names[SizeBytesValue]));
        entry.CopyDiffers = ReadCopyDiffers(registry, names[CopyDiffersValue]);
        entry.FailedReason = ReadFailedReason(registry, names[FailedReasonValue]);
        entries.push_back(std::move(entry));
    }
}

// The entries from `first` on as they are stored, up to the first index that has none of the
// entry's values, as the deletion pass of a save counts them.
std::vector<UnreadEntry> ReadUnread(TRegistry& registry, int first) {
    std::vector<UnreadEntry> unread;
    for (int n = first;; ++n) {
        const EntryNames names(n);
        UnreadEntry entry;
        bool found = false;
        for (std::size_t value = 0; value < EntryValueCount; ++value) {
            entry.Values[value] = registry.ReadValue(names.Names[value]);
            found = found || entry.Values[value];
        }
        if (!found) {
            return unread;
        }
        unread.push_back(std::move(entry));
    }
}

void WriteUnread(TRegistry& registry, int n, const UnreadEntry& entry) {
    const EntryNames names(n);
    for (std::size_t value = 0; value < EntryValueCount; ++value) {
        if (entry.Values[value]) {
            registry.WriteValue(names.Names[value], *entry.Values[value]);
        }
    }
}

StoredEntry EntryOfCurrent(const CurrentTransfer& current) {
    return {current.InFile,      current.OutFile,   current.SizeFile,
            current.CopyDiffers, current.SizeBytes, {}};
}

StoredEntry EntryOfRow(const QAbstractItemModel& rows, int row) {
    const QModelIndex caption = rows.index(row, FilePathColumn);
    return {caption.data(QueueModel::InFileRole).toByteArray(),
            caption.data(QueueModel::OutFileRole).toByteArray(),
            rows.index(row, SizeFileColumn).data().toString(),
            caption.data(QueueModel::CopyDiffersRole).toBool(),
            caption.data(QueueModel::SizeBytesRole).toLongLong(),
            caption.data(QueueModel::FailedReasonRole).toString()};
}

// Rewrites the queue compacted, the unread entries behind the rows; the entries written from the
// window are collected in `written` as they go.
void WriteWhole(TRegistry& registry, const QAbstractItemModel& rows,
                const std::optional<CurrentTransfer>& current,
                const std::vector<UnreadEntry>& unread, std::deque<StoredEntry>& written) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    DeleteStoredEntries(registry);
    DeleteFinishedCount(registry);
    int n = 0;
    if (current) {
        written.push_back(EntryOfCurrent(*current));
        WriteEntry(registry, n++, written.back());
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
    std::deque<StoredEntry> written;
    WriteWhole(registry, rows, current, unread, written);
}

QString LoadQueue(TRegistry& registry, QueueModel& queue) {
    QueueRead read;
    return LoadSkipping(registry, queue, read);
}

void QueueSaver::Save(TRegistry& registry, const QueueModel& rows,
                      const std::optional<CurrentTransfer>& current) {
    const std::optional<std::size_t> done = LeftAtHead(rows, current);
    if (done == 0 && Finished == 0 && SeenVersion && registry.OthersVersion() == SeenVersion) {
        return; // the store holds this queue as it is
    }
    if (done && TryMarkFinished(registry, *done)) {
        Remember(registry, rows, current);
        return;
    }
    SaveWhole(registry, rows, current);
}

void QueueSaver::SaveWhole(TRegistry& registry, const QueueModel& rows,
                           const std::optional<CurrentTransfer>& current) {
    Known = false; // a save cut short by an error leaves the store unknown
    Stored.clear();
    Finished = 0;
    Digest.clear();
    WriteWhole(registry, rows, current, Unread, Stored);
    Remember(registry, rows, current);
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
        Stored.push_back({entry.InFile, entry.OutFile, entry.SizeFile, entry.CopyDiffers,
                          entry.SizeBytes, entry.FailedReason});
    }
    Remember(registry, queue, std::nullopt);
    Finished = read.Finished;
    Digest = read.Digest;
    Known = true;
    return read.Problem;
}

void QueueSaver::Remember(TRegistry& registry, const QueueModel& rows,
                          const std::optional<CurrentTransfer>& current) {
    Model = &rows;
    SeenVersion = registry.OthersVersion();
    SeenEdits = rows.Edits();
    SeenTaken = rows.Taken();
    StoredCurrent = current.has_value();
}

// How many stored entries have left the head since the last save, when that is all that changed:
// no row changed but for those taken from the head, and the current transfer (when there is one)
// is the entry stored in front of the rows. None when anything else changed.
std::optional<std::size_t>
QueueSaver::LeftAtHead(const QueueModel& rows,
                       const std::optional<CurrentTransfer>& current) const {
    if (!Known || Model != &rows || rows.Edits() != SeenEdits) {
        return std::nullopt;
    }
    // Where the rows begin now among the stored entries.
    const std::size_t rowsStart =
        std::size_t(StoredCurrent) + std::size_t(rows.Taken() - SeenTaken);
    if (rowsStart > Stored.size() || Stored.size() - rowsStart != std::size_t(rows.Count())) {
        return std::nullopt;
    }
    if (!current) {
        return rowsStart;
    }
    // The exact size is left out: a current transfer measures it, and an entry stored without
    // one would otherwise never be counted. A copy that came out different keeps its mark.
    if (rowsStart == 0) {
        return std::nullopt;
    }
    const StoredEntry& before = Stored[rowsStart - 1];
    if (before.InFile != current->InFile || before.OutFile != current->OutFile ||
        before.SizeFile != current->SizeFile || before.CopyDiffers != current->CopyDiffers) {
        return std::nullopt;
    }
    return rowsStart - 1;
}

// The step applies when some entries left the head, the finished entries stay below a tenth of
// the stored ones, and the store still holds those head entries where this window left them.
bool QueueSaver::TryMarkFinished(TRegistry& registry, std::size_t done) {
    const std::int64_t finished = Finished + std::int64_t(done);
    const std::int64_t total = Finished + std::int64_t(Stored.size());
    if (done == 0 || finished * 10 >= total) {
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
        if (!registry.ValueExists(names[InFileValue]) ||
            !registry.ValueExists(names[OutFileValue]) ||
            registry.ReadStringBytes(names[InFileValue]) != Stored[n].InFile ||
            registry.ReadStringBytes(names[OutFileValue]) != Stored[n].OutFile) {
            return false;
        }
    }
    QByteArray digest = Digest;
    for (std::size_t n = 0; n < done; ++n) {
        digest = FinishedDigestAfter(digest, Stored[n].InFile, Stored[n].OutFile);
    }
    Known = false;
    WriteFinishedCount(registry, std::int32_t(finished), digest);
    Stored.erase(Stored.begin(), Stored.begin() + std::ptrdiff_t(done));
    Finished = int(finished);
    Digest = std::move(digest);
    Known = true;
    return true;
}
