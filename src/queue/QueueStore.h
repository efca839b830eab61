#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QAbstractItemModel;
class QueueModel;
class TRegistry;

// The transfer in progress, saved as entry 0 in front of the rows so that a later start
// continues it first.
struct CurrentTransfer {
    QByteArray InFile;
    QByteArray OutFile;
    QString SizeFile;
};

// Opens the queue's key, creating it when it is missing; false when it can be neither opened nor
// created, and then nothing of the queue is saved or loaded.
bool OpenQueueKey(TRegistry& registry);

// Rewrites the stored queue whole in one group of the store: the stored entries deleted, then
// `current` (when there is one) and the rows of `rows` (a QueueModel, or a view onto one) written
// from 0 on. A crash before the group ends leaves the previous queue whole; an error ends the
// save there, keeps what it did before, and is thrown on.
void SaveQueue(TRegistry& registry, const QAbstractItemModel& rows,
               const std::optional<CurrentTransfer>& current);

// Replaces the rows of `queue` by the stored entries, from 0 up to the first one that lacks a
// value. A store error ends the reading and is thrown on; the entries read before it are loaded.
void LoadQueue(TRegistry& registry, QueueModel& queue);
