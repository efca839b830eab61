// Each save or load runs as one group of the store, so a save that is cut off by a crash leaves
// the previous queue whole, and a save or load is one pass over the key's values in memory.
// A finished file is recorded by raising the count of finished entries, after checking that the
// store still holds what this window wrote: another copy of the program may have saved its own
// queue meanwhile, and that one is then rewritten whole as before.
#include "queue/QueueStore.h"

#include "platform/registry/NameFold.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/DistinctTargets.h"
#include "queue/FinishedCount.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"

#include <QList>
#include <algorithm>
#include <exception>
#include <functional>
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

// Where the run of entries from 0 ends: the first index that has none of an entry's values.
// Entries behind such a hole are not the queue's.
int StoredRunEnd(TRegistry& registry) {
    for (int n = 0;; ++n) {
        const EntryNames names(n);
        if (std::none_of(names.Names.begin(), names.Names.end(),
                         [&](const std::string& name) { return registry.ValueExists(name); })) {
            return n;
        }
    }
}

// Inside the run that was stored, a value the entry written at that number lacks is deleted, as
// a rewrite that deleted the run first would have it; behind the run what is there stays.
void DeleteLacking(TRegistry& registry, const EntryNames& names,
                   const std::array<bool, EntryValueCount>& has) {
    for (std::size_t value = 0; value < EntryValueCount; ++value) {
        if (!has[value]) {
            registry.DeleteValue(names.Names[value]);
        }
    }
}

void DeleteEntry(TRegistry& registry, int n) {
    DeleteLacking(registry, EntryNames(n), {});
}

// The paths byte for byte, as the file system gave them; an unknown size is no value. With
// `inRun`, the number may hold values of another entry: those the entry lacks go.
void WriteEntry(TRegistry& registry, int n, const StoredEntry& entry, bool inRun = false) {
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
    if (inRun) {
        DeleteLacking(registry, names,
                      {true, true, true, entry.SizeBytes >= 0, entry.CopyDiffers,
                       !entry.FailedReason.isEmpty()});
    }
}

// Entry n as a save writes it over an entry the store holds exactly as `before`: only the values
// that differ, which leaves what WriteEntry with `inRun` leaves at a fraction of the work, as an
// entry that moves up by one in a long queue keeps all but its paths.
void WriteChanged(TRegistry& registry, int n, const StoredEntry& before, const StoredEntry& entry) {
    if (entry == before) {
        return;
    }
    const EntryNames names(n);
    if (entry.InFile != before.InFile) {
        registry.WriteStringBytes(names[InFileValue], entry.InFile);
    }
    if (entry.OutFile != before.OutFile) {
        registry.WriteStringBytes(names[OutFileValue], entry.OutFile);
    }
    if (entry.SizeFile != before.SizeFile) {
        registry.WriteString(names[SizeFileValue], entry.SizeFile.toStdString());
    }
    if (entry.SizeBytes != before.SizeBytes && (entry.SizeBytes >= 0 || before.SizeBytes >= 0)) {
        if (entry.SizeBytes >= 0) {
            registry.WriteString(names[SizeBytesValue], std::to_string(entry.SizeBytes));
        } else {
            registry.DeleteValue(names[SizeBytesValue]);
        }
    }
    if (entry.CopyDiffers != before.CopyDiffers) {
        if (entry.CopyDiffers) {
            registry.WriteInteger(names[CopyDiffersValue], 1);
        } else {
            registry.DeleteValue(names[CopyDiffersValue]);
        }
    }
    if (entry.FailedReason != before.FailedReason) {
        if (!entry.FailedReason.isEmpty()) {
            registry.WriteString(names[FailedReasonValue], entry.FailedReason.toStdString());
        } else {
            registry.DeleteValue(names[FailedReasonValue]);
        }
    }
}

// Whether the values stored for an entry are exactly those WriteEntry writes for what was read
// from them: no other type, no bytes behind a zero, no value that was read as none.
bool WrittenAsRead(const std::array<const RegValue*, EntryValueCount>& stored,
                   const QueueEntry& entry) {
    const auto text = [](const std::string& data) {
        return std::optional(RegValue{RegDataType::Sz, TextData(data)});
    };
    const std::array<std::optional<RegValue>, EntryValueCount> written = {
        text(entry.InFile.toStdString()),
        text(entry.OutFile.toStdString()),
        text(entry.SizeFile.toStdString()),
        entry.SizeBytes >= 0 ? text(std::to_string(entry.SizeBytes)) : std::nullopt,
        entry.CopyDiffers ? std::optional(RegValue{RegDataType::Dword, DwordData(1)})
                          : std::nullopt,
        entry.FailedReason.isEmpty() ? std::nullopt : text(entry.FailedReason.toStdString())};
    for (std::size_t value = 0; value < EntryValueCount; ++value) {
        if (written[value] ? stored[value] == nullptr || *stored[value] != *written[value]
                           : stored[value] != nullptr) {
            return false;
        }
    }
    return true;
}

// The text of a string value as TRegistry::ReadString gives it; a value of another type ends
// the load as a read of it does.
QByteArray StringBytes(const RegValue& value, EntryValue which, std::size_t n) {
    if (value.Type != RegDataType::Sz && value.Type != RegDataType::ExpandSz) {
        throw RegistryError("Invalid data type for '" + EntryNames(int(n))[which] + "'");
    }
    return QByteArray(value.Data.data(), qsizetype(value.Data.find('\0') == std::string::npos
                                                       ? value.Data.size()
                                                       : value.Data.find('\0')));
}

// The stored size in bytes; -1 when there is none or it is not a count of bytes, which only
// makes the size unknown.
std::int64_t SizeBytesOf(const RegValue* value) {
    if (value == nullptr || value->Type != RegDataType::Sz) {
        return -1;
    }
    bool ok = false;
    const qlonglong size =
        QByteArray::fromStdString(value->Data.substr(0, value->Data.find('\0'))).toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
}

// The mark is set only by a REG_DWORD of 1; anything else there is ignored.
bool CopyDiffersOf(const RegValue* value) {
    return value != nullptr && value->Type == RegDataType::Dword && DwordValue(value->Data) == 1;
}

// A reason of another type than text is no reason: the entry only goes without it.
QString FailedReasonOf(const RegValue* value) {
    if (value == nullptr || value->Type != RegDataType::Sz) {
        return {};
    }
    return QString::fromStdString(value->Data.substr(0, value->Data.find('\0')));
}

// The number of an entry's value from its folded name: one of the prefixes and the number as a
// save writes it (no sign, no leading zero); none for any other name.
std::optional<std::pair<EntryValue, std::size_t>> EntryValueOf(const std::string& fold) {
    static const std::array<std::string, EntryValueCount> folded = [] {
        std::array<std::string, EntryValueCount> prefixes;
        for (std::size_t value = 0; value < EntryValueCount; ++value) {
            prefixes[value] = FoldName(EntryValuePrefixes[value]);
        }
        return prefixes;
    }();
    for (std::size_t value = 0; value < EntryValueCount; ++value) {
        const std::string& prefix = folded[value];
        if (!fold.starts_with(prefix)) {
            continue;
        }
        const std::string_view digits = std::string_view(fold).substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::size_t n = 0;
        for (const char c : digits) {
            n = n * 10 + std::size_t(c - '0');
        }
        return std::pair{EntryValue(value), n};
    }
    return std::nullopt;
}

// Reads entries from 0 on until the first one that lacks a value; an error of the store ends the
// reading with the entries before it kept in `entries`. The key's values are gathered in one
// pass, as a long queue has hundreds of thousands of them. `exact` tells whether a save of the
// entries read would write each of them just as it is stored, and the number behind them holds
// none of an entry's values.
void ReadStoredEntries(TRegistry& registry, QList<QueueEntry>& entries, FinishedCount& finished,
                       bool& exact) {
    struct Found {
        std::size_t N;
        EntryValue Which;
        RegValue Value;
    };
    std::vector<Found> found;
    std::size_t seen = 0;
    static const std::string countFold = FoldName(FinishedEntriesValue);
    static const std::string digestFold = FoldName(FinishedDigestValue);
    std::optional<RegValue> count;
    std::optional<RegValue> digest;
    registry.VisitValues([&](const std::string& fold, RegValue value) {
        ++seen;
        if (const auto entryValue = EntryValueOf(fold)) {
            found.push_back({entryValue->second, entryValue->first, std::move(value)});
        } else if (fold == countFold) {
            count = std::move(value);
        } else if (fold == digestFold) {
            digest = std::move(value);
        }
    });
    finished = FinishedCountOf(count, digest);
    // Entries from 0 on without a hole need RequiredEntryValues values each: a number past
    // that cannot be reached.
    std::vector<std::array<const RegValue*, EntryValueCount>> values(seen / RequiredEntryValues +
                                                                     1);
    for (const Found& value : found) {
        if (value.N < values.size()) {
            values[value.N][value.Which] = &value.Value;
        }
    }
    entries.reserve(qsizetype(values.size()));
    exact = true;
    for (std::size_t n = 0; n < values.size(); ++n) {
        const auto& of = values[n];
        if (of[InFileValue] == nullptr || of[OutFileValue] == nullptr ||
            of[SizeFileValue] == nullptr) {
            exact = exact && std::all_of(of.begin(), of.end(),
                                         [](const RegValue* value) { return value == nullptr; });
        }
        if (of[InFileValue] == nullptr) {
            return;
        }
        QByteArray inFile = StringBytes(*of[InFileValue], InFileValue, n);
        if (of[OutFileValue] == nullptr) {
            return;
        }
        QByteArray outFile = StringBytes(*of[OutFileValue], OutFileValue, n);
        if (of[SizeFileValue] == nullptr) {
            return;
        }
        const QByteArray sizeFile = StringBytes(*of[SizeFileValue], SizeFileValue, n);
        QueueEntry entry = QueueEntry::Of(inFile, QString::fromUtf8(sizeFile), outFile,
                                          SizeBytesOf(of[SizeBytesValue]));
        entry.CopyDiffers = CopyDiffersOf(of[CopyDiffersValue]);
        entry.FailedReason = FailedReasonOf(of[FailedReasonValue]);
        exact = exact && WrittenAsRead(of, entry);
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

void WriteUnread(TRegistry& registry, int n, const UnreadEntry& entry, bool inRun) {
    const EntryNames names(n);
    std::array<bool, EntryValueCount> has{};
    for (std::size_t value = 0; value < EntryValueCount; ++value) {
        has[value] = entry.Values[value].has_value();
        if (has[value]) {
            registry.WriteValue(names.Names[value], *entry.Values[value]);
        }
    }
    if (inRun) {
        DeleteLacking(registry, names, has);
    }
}

StoredEntry StoredOf(const QueueEntry& entry) {
    return {entry.InFile,      entry.OutFile,   entry.SizeFile,
            entry.CopyDiffers, entry.SizeBytes, entry.FailedReason};
}

StoredEntry EntryOfCurrent(const CurrentTransfer& current) {
    return {current.InFile,      current.OutFile,   current.SizeFile,
            current.CopyDiffers, current.SizeBytes, current.FailedReason};
}

// What is stored in front of the rows: the copies waiting for the disk, then the current transfer.
std::vector<StoredEntry> FrontEntries(const std::optional<CurrentTransfer>& current,
                                      const QList<QueueEntry>& waiting) {
    std::vector<StoredEntry> front;
    front.reserve(std::size_t(waiting.size()) + 1);
    for (const QueueEntry& entry : waiting) {
        front.push_back(StoredOf(entry));
    }
    if (current) {
        front.push_back(EntryOfCurrent(*current));
    }
    return front;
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

// The rows a rewrite writes: a model's through its data, or a snapshot's straight from its list.
struct RowSource {
    int Count = 0;
    std::function<StoredEntry(int row)> At;

    static RowSource Of(const QAbstractItemModel& rows) {
        return {rows.rowCount(), [&rows](int row) { return EntryOfRow(rows, row); }};
    }
    static RowSource Of(const QList<QueueEntry>& rows) {
        return {int(rows.size()), [&rows](int row) { return StoredOf(rows.at(row)); }};
    }
};

// What the store holds, when a saver knows it exactly: from number First on, Entries as WriteEntry
// wrote them, and nothing of an entry behind them.
struct KnownEntries {
    int First = 0;
    const std::deque<StoredEntry>& Entries;

    int End() const { return First + int(Entries.size()); }
    const StoredEntry* At(int n) const {
        return n >= First && n < End() ? &Entries[std::size_t(n - First)] : nullptr;
    }
};

// Rewrites the queue compacted, the unread entries behind the rows; the entries written from the
// window are collected in `written` as they go. With `known`, an entry written over one the store
// holds writes only what differs and the end of the stored run is not searched for.
void WriteWhole(TRegistry& registry, const RowSource& rows, const std::vector<StoredEntry>& front,
                const std::vector<UnreadEntry>& unread, std::deque<StoredEntry>& written,
                const std::optional<KnownEntries>& known = std::nullopt) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    // Each entry is written over the one stored at its number, which costs the store only what
    // differs; the stored entries behind the new end go.
    const int end = known ? known->End() : StoredRunEnd(registry);
    DeleteFinishedCount(registry);
    const auto write = [&](int n, const StoredEntry& entry) {
        if (const StoredEntry* before = known ? known->At(n) : nullptr) {
            WriteChanged(registry, n, *before, entry);
        } else {
            WriteEntry(registry, n, entry, n < end);
        }
    };
    int n = 0;
    try {
        for (const StoredEntry& entry : front) {
            written.push_back(entry);
            write(n, entry);
            ++n;
        }
        for (int row = 0; row < rows.Count; ++row) {
            StoredEntry entry = rows.At(row);
            write(n, entry);
            written.push_back(std::move(entry));
            ++n;
        }
        for (const UnreadEntry& entry : unread) {
            WriteUnread(registry, n, entry, n < end);
            ++n;
        }
    } catch (...) {
        // Stopped at an entry: what was written before stays, nothing of the old queue behind it.
        try {
            for (int stale = n; stale < end; ++stale) {
                DeleteEntry(registry, stale);
            }
        } catch (...) {
        }
        throw;
    }
    for (; n < end; ++n) {
        DeleteEntry(registry, n);
    }
}

// What a load found in the store.
struct QueueRead {
    QList<QueueEntry> Entries;       // from 0 up to the first that lacks a value or was not read
    std::vector<UnreadEntry> Unread; // from the one that could not be read on
    int Finished = 0;                // entries at the head to skip
    QByteArray Digest;               // of those
    QString Problem;
    int Distinct = 0;   // entries renamed or dropped, as two sources had one target
    bool Exact = false; // the entries read are stored just as a save writes them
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
    FinishedCount stored{0, {}};
    try {
        ReadStoredEntries(registry, read.Entries, stored, read.Exact);
    } catch (const RegistryError&) {
        stopped = std::current_exception();
        read.Exact = false;
        read.Unread = ReadUnread(registry, int(read.Entries.size()));
    }
    read.Finished = FinishedToSkip(stored, read.Entries, read.Digest, read.Problem);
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
    WriteWhole(registry, RowSource::Of(rows), FrontEntries(current, {}), unread, written);
}

QString LoadQueue(TRegistry& registry, QueueModel& queue) {
    QueueRead read;
    return LoadSkipping(registry, queue, read);
}

QueueSnapshot QueueSnapshot::Of(const QueueModel& rows,
                                const std::optional<CurrentTransfer>& current,
                                const QList<QueueEntry>& waiting) {
    return {rows.All(), &rows, rows.Edits(), rows.Taken(), rows.Appended(), current, waiting};
}

void QueueSaver::Save(TRegistry& registry, const QueueModel& rows,
                      const std::optional<CurrentTransfer>& current,
                      const QList<QueueEntry>& waiting) {
    Save(registry, QueueSnapshot::Of(rows, current, waiting));
}

void QueueSaver::SaveWhole(TRegistry& registry, const QueueModel& rows,
                           const std::optional<CurrentTransfer>& current,
                           const QList<QueueEntry>& waiting) {
    SaveWhole(registry, QueueSnapshot::Of(rows, current, waiting));
}

void QueueSaver::Save(TRegistry& registry, const QueueSnapshot& queue) {
    if (!SaveSteps(registry, queue)) {
        SaveWhole(registry, queue);
    }
}

bool QueueSaver::SaveSteps(TRegistry& registry, const QueueSnapshot& queue) {
    const std::vector<StoredEntry> front = FrontEntries(queue.Current, queue.Waiting);
    const std::optional<Steps> steps = StepsSinceSave(queue, front);
    // Nothing changed: the finished entries wait for the next file to be compacted with it.
    if (steps && steps->Done == 0 && steps->Appended == 0 && SeenVersion &&
        registry.OthersVersion() == SeenVersion) {
        Remember(registry, queue, front.size());
        return true; // the store holds this queue as it is
    }
    if (steps && TrySteps(registry, queue, *steps)) {
        Remember(registry, queue, front.size());
        return true;
    }
    return false;
}

void QueueSaver::SaveWhole(TRegistry& registry, const QueueSnapshot& queue) {
    // While the store holds exactly what this window last wrote or read, the rewrite writes only
    // what differs from that: a row deleted in the middle of a long queue renumbers the rows behind
    // it, and their other values stay.
    const bool knowsStore =
        Known && Exact && Unread.empty() && SeenVersion && registry.OthersVersion() == SeenVersion;
    const std::deque<StoredEntry> before =
        knowsStore ? std::move(Stored) : std::deque<StoredEntry>{};
    const int finishedBefore = Finished;
    Known = false; // a save cut short by an error leaves the store unknown
    Exact = true;  // what WriteWhole writes is written as a load reads it
    Stored.clear();
    Finished = 0;
    Digest.clear();
    const std::vector<StoredEntry> front = FrontEntries(queue.Current, queue.Waiting);
    WriteWhole(registry, RowSource::Of(queue.Rows), front, Unread, Stored,
               knowsStore ? std::optional(KnownEntries{finishedBefore, before}) : std::nullopt);
    Remember(registry, queue, front.size());
    Known = registry.HasCurrentKey();
}

QString QueueSaver::Load(TRegistry& registry, QueueModel& queue) {
    Known = false;
    Exact = false;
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
        Stored.push_back(StoredOf(entry));
    }
    Remember(registry, QueueSnapshot::Of(queue, std::nullopt), 0);
    Finished = read.Finished;
    Digest = read.Digest;
    Exact = read.Exact;
    Known = true;
    return read.Problem;
}

void QueueSaver::Remember(TRegistry& registry, const QueueSnapshot& queue, std::size_t front) {
    Model = queue.Model;
    SeenVersion = registry.OthersVersion();
    SeenEdits = queue.Edits;
    SeenTaken = queue.Taken;
    SeenAppended = queue.Appended;
    StoredFront = front;
}

// How many stored entries have left the head and how many rows were added at the end since the
// last save, when that is all that changed: no row changed but for those, and what is stored in
// front of the rows now (the copies waiting for the disk, the current transfer) are the entries
// stored just before them. None when anything else changed.
std::optional<QueueSaver::Steps>
QueueSaver::StepsSinceSave(const QueueSnapshot& queue,
                           const std::vector<StoredEntry>& front) const {
    if (!Known || Model != queue.Model ||
        queue.Edits - SeenEdits != queue.Appended - SeenAppended) {
        return std::nullopt;
    }
    const std::size_t appended = std::size_t(queue.Appended - SeenAppended);
    // Where the rows begin now among the stored entries.
    const std::size_t rowsStart = StoredFront + std::size_t(queue.Taken - SeenTaken);
    if (rowsStart > Stored.size() ||
        Stored.size() - rowsStart + appended != std::size_t(queue.Rows.size()) ||
        rowsStart < front.size()) {
        return std::nullopt;
    }
    // The exact size is left out: a current transfer measures it, and an entry stored without
    // one would otherwise never be counted. A copy that came out different keeps its mark.
    const std::size_t frontStart = rowsStart - front.size();
    for (std::size_t n = 0; n < front.size(); ++n) {
        const StoredEntry& before = Stored[frontStart + n];
        const StoredEntry& now = front[n];
        if (before.InFile != now.InFile || before.OutFile != now.OutFile ||
            before.SizeFile != now.SizeFile || before.CopyDiffers != now.CopyDiffers) {
            return std::nullopt;
        }
    }
    return Steps{frontStart, appended};
}

// The finished entries are counted when they stay below a tenth of the stored ones and the store
// still holds those head entries where this window left them; the rows added are written behind
// the stored entries when no other copy of the program wrote meanwhile and nothing unread is
// stored behind them. Either both or neither, in one group of the store.
bool QueueSaver::TrySteps(TRegistry& registry, const QueueSnapshot& queue, Steps steps) {
    const std::size_t done = steps.Done;
    const std::int64_t finished = Finished + std::int64_t(done);
    const std::int64_t total = Finished + std::int64_t(Stored.size() + steps.Appended);
    if ((done == 0 && steps.Appended == 0) || (done > 0 && finished * 10 >= total)) {
        return false;
    }
    if (steps.Appended > 0 && (!Unread.empty() || registry.OthersVersion() != SeenVersion)) {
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
    if (done > 0) {
        WriteFinishedCount(registry, std::int32_t(finished), digest);
    }
    const int end = Finished + int(Stored.size());
    for (std::size_t added = 0; added < steps.Appended; ++added) {
        StoredEntry entry =
            StoredOf(queue.Rows.at(queue.Rows.size() - qsizetype(steps.Appended - added)));
        const int n = end + int(added);
        // What an entry lacks is not left from another one that had that number before.
        WriteEntry(registry, n, entry, true);
        Stored.push_back(std::move(entry));
    }
    Stored.erase(Stored.begin(), Stored.begin() + std::ptrdiff_t(done));
    Finished = int(finished);
    Digest = std::move(digest);
    Known = true;
    return true;
}
