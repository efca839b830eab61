// Each save or load runs as one group of the store, so a save that is cut off by a crash leaves
// the previous queue whole, and a save or load is one pass over the key's values in memory.
// A finished file is recorded by raising the count of finished entries, after checking that the
// store still holds what this window wrote: another copy of the program may have saved its own
// queue meanwhile, and that one is then rewritten whole as before.
#include "queue/QueueStore.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"

#include <QList>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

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

StoredEntry EntryOfRow(const QAbstractItemModel& rows, int row) {
    const QModelIndex caption = rows.index(row, FilePathColumn);
    return {caption.data(QueueModel::InFileRole).toByteArray(),
            caption.data(QueueModel::OutFileRole).toByteArray(),
            rows.index(row, SizeFileColumn).data().toString()};
}

// Rewrites the queue compacted; the entries written are collected in `written` as they go.
void WriteWhole(TRegistry& registry, const QAbstractItemModel& rows,
                const std::optional<CurrentTransfer>& current, std::vector<StoredEntry>& written) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return;
    }
    DeleteStoredEntries(registry);
    registry.DeleteValue(FinishedEntriesValue);
    int n = 0;
    if (current) {
        WriteEntry(registry, n++, current->InFile, current->OutFile, current->SizeFile);
        written.push_back({current->InFile, current->OutFile, current->SizeFile});
    }
    for (int row = 0; row < rows.rowCount(); ++row) {
        StoredEntry entry = EntryOfRow(rows, row);
        WriteEntry(registry, n++, entry.InFile, entry.OutFile, entry.SizeFile);
        written.push_back(std::move(entry));
    }
}

// The count of finished entries as stored: 0 when there is none, none when it is not a DWORD.
std::optional<std::int32_t> StoredFinished(TRegistry& registry) {
    const std::optional<RegValue> value = registry.ReadValue(FinishedEntriesValue);
    if (!value) {
        return 0;
    }
    if (value->Type != RegDataType::Dword) {
        return std::nullopt;
    }
    return DwordValue(value->Data);
}

// How many of `count` entries the load skips, with the reason when the stored count is refused.
int FinishedToSkip(TRegistry& registry, int count, QString& problem) {
    const std::optional<std::int32_t> finished = StoredFinished(registry);
    if (finished && *finished >= 0 && *finished <= count) {
        return *finished;
    }
    const QString shown = finished ? QString::number(*finished) : QStringLiteral("не число");
    problem = QStringLiteral("Число готовых файлов в сохранённой очереди (%1: %2) неверно: "
                             "ни один файл не пропущен, очередь загружена целиком")
                  .arg(QLatin1String(FinishedEntriesValue), shown);
    return 0;
}

// Reads the whole stored queue with the count of finished entries at its head.
int ReadQueue(TRegistry& registry, QList<QueueEntry>& entries, QString& problem) {
    RegistryTransaction group(registry);
    if (!OpenQueueKey(registry)) {
        return 0;
    }
    ReadStoredEntries(registry, entries);
    return FinishedToSkip(registry, int(entries.size()), problem);
}

// The load, with the count of finished entries it skipped.
QString LoadSkipping(TRegistry& registry, QueueModel& queue, int& finished) {
    queue.Clear();
    QList<QueueEntry> entries;
    QString problem;
    finished = 0;
    try {
        finished = ReadQueue(registry, entries, problem);
    } catch (...) {
        queue.Replace(entries); // what was read before the error stays loaded
        throw;
    }
    entries.remove(0, finished);
    queue.Replace(std::move(entries));
    return problem;
}

} // namespace

bool OpenQueueKey(TRegistry& registry) {
    return registry.OpenKey(QueueKey, true);
}

void SaveQueue(TRegistry& registry, const QAbstractItemModel& rows,
               const std::optional<CurrentTransfer>& current) {
    std::vector<StoredEntry> written;
    WriteWhole(registry, rows, current, written);
}

QString LoadQueue(TRegistry& registry, QueueModel& queue) {
    int finished = 0;
    return LoadSkipping(registry, queue, finished);
}

void QueueSaver::Save(TRegistry& registry, const QAbstractItemModel& rows,
                      const std::optional<CurrentTransfer>& current) {
    if (Known && std::size_t(rows.rowCount()) < Stored.size()) {
        std::vector<StoredEntry> entries;
        entries.reserve(std::size_t(rows.rowCount()) + 1);
        if (current) {
            entries.push_back({current->InFile, current->OutFile, current->SizeFile});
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
    WriteWhole(registry, rows, current, Stored);
    Known = registry.HasCurrentKey();
}

QString QueueSaver::Load(TRegistry& registry, QueueModel& queue) {
    Known = false;
    Stored.clear();
    Finished = 0;
    QString problem = LoadSkipping(registry, queue, Finished);
    if (!problem.isEmpty() || !registry.HasCurrentKey()) {
        Finished = 0;
        return problem; // the next save rewrites the queue whole
    }
    for (const QueueEntry& entry : queue.All()) {
        Stored.push_back({entry.InFile, entry.OutFile, entry.SizeFile});
    }
    Known = true;
    return problem;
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
    if (!OpenQueueKey(registry) || StoredFinished(registry) != Finished) {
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
    Known = false;
    registry.WriteInteger(FinishedEntriesValue, finished);
    Stored.erase(Stored.begin(), Stored.begin() + std::ptrdiff_t(done));
    Finished = finished;
    Known = true;
    return true;
}
