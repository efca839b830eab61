#pragma once

#include "queue/QueueEntry.h"

#include <QByteArray>

// The entry of `source` as the queue takes it in, its size probed and written as the list shows
// it. `target` is the full target path, or with `appendName` a directory ending with its
// separator into which the file keeps its own name.
QueueEntry NewQueueEntry(const QByteArray& source, const QByteArray& target, bool appendName);
