#pragma once

#include "queue/QueueEntry.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

class QueueModel;

// Two sources copied to one target would make one file of the first's start and the second's rest.
// An entry whose target another source already has gets a free name in the same folder, as file
// managers give one: "cover.jpg" becomes "cover (2).jpg", then "cover (3).jpg"; the same source
// to the same target is the same entry, queued once.

// `target` itself when `taken` says it is free, else the first free "name (n).ext" beside it.
QByteArray FreeTargetName(const QByteArray& target,
                          const std::function<bool(const QByteArray&)>& taken);

// What became of an entry that came in.
enum class TargetCheck {
    Free,          // its target is its own
    Renamed,       // another source had its target: it has a free name now
    AlreadyQueued, // the same source to the same target is there already
};

// Checks `entry` against the entries before it and the transfer in progress (`current`, its
// source and target), renaming its target when another source has it.
struct TransferTarget {
    QByteArray Source;
    QByteArray Target;
};
TargetCheck MakeTargetDistinct(QueueEntry& entry, const QueueModel& before,
                               const std::optional<TransferTarget>& current);

// The same for a whole list, as it is loaded: later entries are renamed, repeated ones dropped.
// Answers how many were renamed or dropped.
int MakeTargetsDistinct(QList<QueueEntry>& entries);
