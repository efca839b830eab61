/*
 * Stores folder copies as numbered value pairs and works out which target folders the queue has
 * finished with. Finding a file's copy and looking for remaining entries rest on one prefix test
 * of paths. FoldersDone climbs from a finished file towards the copy's root, asking
 * QueueHoldsFolder at each step.
 */
#include "queue/FolderCopies.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "queue/QueueModel.h"

#include <string>

namespace {

std::string Name(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// Strictly below: "/a/b" holds "/a/b/c", but neither "/a/bc" nor itself. `folder` must come
// without a trailing slash.
bool Holds(const QByteArray& folder, const QByteArray& path) {
    return path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == '/';
}

} // namespace

QList<FolderCopy> LoadFolderCopies(TRegistry& registry) {
    QList<FolderCopy> copies;
    if (!registry.OpenKey(FolderCopiesKey, false)) {
        return copies;
    }
    for (int n = 0;
         registry.ValueExists(Name("Source", n)) && registry.ValueExists(Name("Target", n)); ++n) {
        copies.push_back({registry.ReadStringBytes(Name("Source", n)),
                          registry.ReadStringBytes(Name("Target", n))});
    }
    return copies;
}

void SaveFolderCopies(TRegistry& registry, const QList<FolderCopy>& copies) {
    RegistryTransaction group(registry);
    if (!registry.OpenKey(FolderCopiesKey, true)) {
        return;
    }
    // Clears until both values of a number are missing: after 3 stored copies, saving 1 must
    // remove numbers 1 and 2, or LoadFolderCopies would read them too.
    for (int n = 0;; ++n) {
        const bool hadSource = registry.DeleteValue(Name("Source", n));
        if (!registry.DeleteValue(Name("Target", n)) && !hadSource) {
            break;
        }
    }
    for (int n = 0; n < copies.size(); ++n) {
        registry.WriteStringBytes(Name("Source", n), copies[n].Source);
        registry.WriteStringBytes(Name("Target", n), copies[n].Target);
    }
}

// The pointer leads into `copies`, so it holds only while that list is unchanged.
const FolderCopy* CopyHolding(const QList<FolderCopy>& copies, const QByteArray& target) {
    for (const FolderCopy& copy : copies) {
        if (Holds(copy.Target, target)) {
            return &copy;
        }
    }
    return nullptr;
}

bool QueueHoldsFolder(const QueueModel& queue, const QByteArray& folder) {
    if (queue.Count() > 0 && Holds(folder, queue.At(0).OutFile)) {
        return true; // as a rule the next file lies beside the one just done
    }
    for (const QueueEntry& entry : queue.All()) {
        if (Holds(folder, entry.OutFile)) {
            return true;
        }
    }
    return false;
}

// The finished entry must have left `queue`, or its own folder counts as held. With copy target
// "/t" and finished "/t/a/b/f", a queued "/t/a/g" leaves only "/t/a/b" done.
QList<QByteArray> FoldersDone(const FolderCopy& copy, const QByteArray& target,
                              const QueueModel& queue) {
    QList<QByteArray> done;
    if (!Holds(copy.Target, target)) {
        return done;
    }
    QByteArray folder = target.left(target.lastIndexOf('/'));
    while (folder == copy.Target || Holds(copy.Target, folder)) {
        if (QueueHoldsFolder(queue, folder)) {
            break; // and so do the folders above it
        }
        done << folder;
        folder = folder.left(folder.lastIndexOf('/'));
    }
    return done;
}
