#pragma once

#include "platform/registry/RegValue.h"

#include <QByteArray>
#include <QString>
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
};

// One entry as the store holds it.
struct StoredEntry {
    QByteArray InFile;
    QByteArray OutFile;
    QString SizeFile;
    bool CopyDiffers = false;

    bool operator==(const StoredEntry&) const = default;
};

// An entry that a load did not read, from the one it stopped at on: its values as they are stored,
// whatever their type; a value it lacks is none.
struct UnreadEntry {
    std::optional<RegValue> InFile;
    std::optional<RegValue> OutFile;
    std::optional<RegValue> SizeFile;
    std::optional<RegValue> CopyDiffers;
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
// instead of renumbering all the others. Every so often, and at every other change, the queue is
// rewritten whole and compacted.
//
// A load that stopped at an entry it could not read (a value of the wrong type) keeps that entry
// and those behind it as they are stored: until the queue is replaced (ForgetUnread) or loaded
// again, every save writes them behind the window's rows, renumbered, so that nothing the window
// never read is lost.
class QueueSaver {
public:
    // Finished entries are compacted away once they reach this many, or a tenth of the entries.
    static constexpr int MostFinished = 64;

    void Save(TRegistry& registry, const QAbstractItemModel& rows,
              const std::optional<CurrentTransfer>& current);
    // Rewrites the queue whole and compacted, as at the end of the program.
    void SaveWhole(TRegistry& registry, const QAbstractItemModel& rows,
                   const std::optional<CurrentTransfer>& current);
    QString Load(TRegistry& registry, QueueModel& queue);

    // The last load stopped at an entry it could not read, whose entries the saves keep.
    bool ReadInPart() const { return !Unread.empty(); }
    // The user replaces the whole queue (clears it, chooses new files): the unread entries go.
    void ForgetUnread() { Unread.clear(); }

private:
    bool TryMarkFinished(TRegistry& registry, const std::vector<StoredEntry>& entries);

    // The entries behind the finished ones, as this window last wrote or read them.
    std::vector<StoredEntry> Stored;
    int Finished = 0;
    QByteArray Digest; // of the finished entries (FinishedCount.h)
    bool Known = false;
    std::vector<UnreadEntry> Unread;
};
