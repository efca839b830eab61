#pragma once

#include "queue/QueueEntry.h"

#include <Qt>

class QTreeWidgetItem;

// InFile has no column of its own: it is kept as data of the caption's cell.
inline constexpr int InFileRole = Qt::UserRole;

// A new row showing the entry; the caller puts it into the list.
QTreeWidgetItem* MakeQueueRow(const QueueEntry& entry);
QueueEntry ReadQueueRow(const QTreeWidgetItem& row);
