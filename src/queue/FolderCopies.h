#pragma once

#include <QByteArray>
#include <QList>

class QueueModel;
class TRegistry;

// A folder whose files stand in the queue: where it is read from and where its copy goes. Its
// entries are ordinary file entries whose targets lie in `Target`; what the queue knows of the
// folder beyond them is kept here, so that the folders of its copy are made as their first file
// starts and take their source's bits and times once their last file is done, also in a later run.
struct FolderCopy {
    QByteArray Source;
    QByteArray Target;

    bool operator==(const FolderCopy&) const = default;
};

// Stored beside the queue, copy n as the strings "Source" + n and "Target" + n.
inline constexpr char FolderCopiesKey[] = "\\Software\\Quellvane\\Netcarry\\Folder Copies";

QList<FolderCopy> LoadFolderCopies(TRegistry& registry);
// Rewrites the stored copies whole, in one group of the store.
void SaveFolderCopies(TRegistry& registry, const QList<FolderCopy>& copies);

// The copy whose folder holds `target`; null when it is no folder's file.
const FolderCopy* CopyHolding(const QList<FolderCopy>& copies, const QByteArray& target);

// The folders of `copy` above the finished `target` that no entry of `queue` lies in any more,
// innermost first: those whose last entry is done.
QList<QByteArray> FoldersDone(const FolderCopy& copy, const QByteArray& target,
                              const QueueModel& queue);

// Whether an entry of `queue` has its target in `folder`, at any depth.
bool QueueHoldsFolder(const QueueModel& queue, const QByteArray& folder);
