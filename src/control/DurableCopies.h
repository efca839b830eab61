#pragma once

#include "platform/volumes/BoundedAsk.h"
#include "queue/QueueEntry.h"

#include <QList>
#include <chrono>
#include <cstdint>

// Complete copies whose data is still on its way to the disk (their jobs were made with
// JobOptions::SyncLater), oldest first. Waiting for the disk once per small file costs more than
// copying it; one wait for a batch of them costs about as much as one. Until a copy is on the
// disk the queue's save stores it in front of the current transfer as an entry still to copy, so
// a crash copies it again and never counts a file done whose data the disk may not have.
class DurableCopies final {
public:
    // A batch is put on the disk once it holds this many copies, or once its oldest one has
    // waited this long (checked as each file completes), and whenever the queue runs out.
    int BatchFiles = 64;
    static constexpr std::chrono::milliseconds BatchAge{200};
    // Only a copy of a file this small waits, and only while the next file is one too: a longer
    // copy would keep the batch from the disk, and a crash meanwhile would copy it again.
    static constexpr std::int64_t SmallFile = 256 * 1024;
    static bool Small(const QueueEntry& entry) {
        return entry.SizeBytes >= 0 && entry.SizeBytes <= SmallFile;
    }

    void Add(QueueEntry copy);
    const QList<QueueEntry>& Waiting() const { return Copies; }
    bool Due() const;
    // Puts every waiting copy's data on the disk (fdatasync) off this thread, waiting at most
    // `limit`, and answers those that could not be put there: all of them when the disk did not
    // answer in time. None is waiting afterwards.
    QList<QueueEntry> MakeDurable(AskLimit limit);

private:
    QList<QueueEntry> Copies;
    std::chrono::steady_clock::time_point OldestSince;
};
