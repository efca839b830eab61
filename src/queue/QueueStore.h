#pragma once

#include "platform/registry/RegValue.h"
#include "queue/QueueEntry.h"
#include "queue/QueueKey.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class QAbstractItemModel;
class QueueModel;
class TRegistry;

// The transfer in progress, saved as entry 0 in front of the rows so that a later start
// continues it first.
struct CurrentTransfer {
    QByteArray InFile;
    QByteArray OutFile;
    QString SizeFile;
    bool CopyDiffers = false;
    std::int64_t SizeBytes = -1; // -1: not known
    QString FailedReason{};      // why its last try failed, when one did
};

// One entry as the store holds it.
struct StoredEntry {
    QByteArray InFile;
    QByteArray OutFile;
    QString SizeFile;
    bool CopyDiffers = false;
    std::int64_t SizeBytes = -1;
    QString FailedReason;

    bool operator==(const StoredEntry&) const = default;
};

// What a save writes, taken on the UI thread without copying the rows: the model's list is shared
// until the model next changes, and then the model copies it once. With the model's counts of
// changes, which tell a saver what changed since its last save, so that the snapshot may be
// written on another thread while the model changes on.
struct QueueSnapshot {
    QList<QueueEntry> Rows;
    const QueueModel* Model = nullptr; // which model it came from; never read through
    std::uint64_t Edits = 0;
    std::uint64_t Taken = 0;
    std::uint64_t Appended = 0;
    std::optional<CurrentTransfer> Current;
    QList<QueueEntry> Waiting; // copies not yet on the disk, oldest first

    static QueueSnapshot Of(const QueueModel& rows, const std::optional<CurrentTransfer>& current,
                            const QList<QueueEntry>& waiting = {});
    // The entries a whole rewrite of it writes.
    std::size_t Entries() const {
        return std::size_t(Rows.size() + Waiting.size()) + (Current ? 1 : 0);
    }
};

// An entry that a load did not read, from the one it stopped at on: each of its values (by
// EntryValue) as it is stored, whatever its type; a value it lacks is none.
struct UnreadEntry {
    std::array<std::optional<RegValue>, EntryValueCount> Values;
};

// Opens the queue's key, creating it when it is missing; false when it can be neither opened nor
// created, and then nothing of the queue is saved or loaded.
bool OpenQueueKey(TRegistry& registry);

// Rewrites the stored queue whole in one group of the store: the stored entries and the count of
// finished ones deleted, then `current` (when there is one), the rows of `rows` (a QueueModel, or
// a view onto one) and `unread` written from 0 on. A crash before the group ends leaves the
// previous queue whole; an error ends the save there, keeps what it did before, and is thrown on.
void SaveQueue(TRegistry& registry, const QAbstractItemModel& rows,
               const std::optional<CurrentTransfer>& current,
               const std::vector<UnreadEntry>& unread = {});

// Replaces the rows of `queue` by the stored entries, from 0 up to the first one that lacks a
// value, less the finished ones at the head. A store error ends the reading and is thrown on;
// the entries read before it are loaded. A count of finished entries that cannot be right (not a
// DWORD, negative, more than the entries, written for other entries) skips none: the text
// returned says so, and is empty when the store held nothing wrong.
QString LoadQueue(TRegistry& registry, QueueModel& queue);

// Saves and loads the queue of one window, remembering what the store holds after its last save
// or load. When a save finds the queue to be exactly what is stored less some entries at its head
// (a file finished, the next taken), it records those entries as finished with one small value
// instead of renumbering all the others, and rows added at the end (a folder's batch) are written
// behind the stored ones alone; it knows that from the model's counts of changes, so a
// finished file costs the same in a queue of any length. Once the finished entries are a tenth of
// the stored ones or more, and at every other change, the queue is rewritten whole and compacted:
// the rewrite of a queue of n entries comes once in n / 10 finished files, so each costs the store
// about ten rows whatever the queue's length. A save that finds nothing changed and the file as it
// left it (no other copy of the program wrote since) writes nothing, so the saves after every key
// press in the list cost nothing in a long queue.
//
// A load that stopped at an entry it could not read (a value of the wrong type) keeps that entry
// and those behind it as they are stored: until the queue is replaced (ForgetUnread) or loaded
// again, every save writes them behind the window's rows, renumbered, so that nothing the window
// never read is lost.
//
// Copies that are complete but not yet known to be on the disk (`waiting`, oldest first) are
// stored in front of the current transfer as entries still to copy, so that a crash copies them
// again; once they are on the disk, the save that leaves them out counts them as finished.
class QueueSaver {
public:
    void Save(TRegistry& registry, const QueueModel& rows,
              const std::optional<CurrentTransfer>& current, const QList<QueueEntry>& waiting = {});
    // Rewrites the queue whole and compacted, as at the end of the program.
    void SaveWhole(TRegistry& registry, const QueueModel& rows,
                   const std::optional<CurrentTransfer>& current,
                   const QList<QueueEntry>& waiting = {});
    void Save(TRegistry& registry, const QueueSnapshot& queue);
    void SaveWhole(TRegistry& registry, const QueueSnapshot& queue);
    // The part of Save that costs the store a few rows whatever the queue's length: nothing
    // changed, or entries finished at the head and rows added at the end. False, with nothing
    // written, when the queue is to be rewritten whole.
    bool SaveSteps(TRegistry& registry, const QueueSnapshot& queue);
    QString Load(TRegistry& registry, QueueModel& queue);

    // The last load stopped at an entry it could not read, whose entries the saves keep.
    bool ReadInPart() const { return !Unread.empty(); }
    // The user replaces the whole queue (clears it, chooses new files): the unread entries go.
    // The store still holds them until the next save, which rewrites the queue whole.
    void ForgetUnread() {
        Known = Known && Unread.empty();
        Unread.clear();
    }

private:
    // Since the last save: entries that left the head, rows added at the end.
    struct Steps {
        std::size_t Done = 0;
        std::size_t Appended = 0;
    };
    std::optional<Steps> StepsSinceSave(const QueueSnapshot& queue,
                                        const std::vector<StoredEntry>& front) const;
    bool TrySteps(TRegistry& registry, const QueueSnapshot& queue, Steps steps);
    void Remember(TRegistry& registry, const QueueSnapshot& queue, std::size_t front);

    // The entries behind the finished ones, as this window last wrote or read them: the copies
    // waiting for the disk and the current transfer first (StoredFront of them), then the rows.
    std::deque<StoredEntry> Stored;
    std::size_t StoredFront = 0;
    int Finished = 0;
    QByteArray Digest; // of the finished entries (FinishedCount.h)
    bool Known = false;
    // Each entry of Stored is stored as WriteEntry writes it, at Finished and on, and nothing of an
    // entry behind them: a load can find values of other types or forms that it reads alike.
    bool Exact = false;
    // The model and its counts of changes when Stored was taken from it.
    const QueueModel* Model = nullptr;
    std::uint64_t SeenEdits = 0;
    std::uint64_t SeenTaken = 0;
    std::uint64_t SeenAppended = 0;
    std::optional<std::int64_t> SeenVersion; // of the file, as other connections changed it
    std::vector<UnreadEntry> Unread;
};
