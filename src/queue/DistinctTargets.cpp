/*
 * Gives queue entries targets that no other source writes to. MakeTargetDistinct checks one new
 * entry against the queue and the running transfer, while MakeTargetsDistinct builds its own index
 * for a whole list. Both leave the choice of a new name to FreeTargetName and differ only in what
 * they count as taken.
 */
#include "queue/DistinctTargets.h"

#include "queue/PathSplit.h"
#include "queue/QueueModel.h"

#include <QHash>

QByteArray FreeTargetName(const QByteArray& target,
                          const std::function<bool(const QByteArray&)>& taken) {
    if (!taken(target)) {
        return target;
    }
    const PathParts parts = SplitPath(target);
    // The extension is what follows the last dot of the name, unless the name begins with it.
    const qsizetype dot = parts.Name.lastIndexOf('.');
    // "a.tar.gz" splits into "a.tar" and ".gz", giving "a.tar (2).gz"; ".profile" has its dot at 0
    // and gives ".profile (2)".
    const qsizetype stemEnd = dot > 0 ? dot : parts.Name.size();
    const QByteArray stem = parts.Name.left(stemEnd);
    const QByteArray extension = parts.Name.mid(stemEnd);
    for (int n = 2;; ++n) {
        const QByteArray name =
            parts.Directory + stem + " (" + QByteArray::number(n) + ")" + extension;
        if (!taken(name)) {
            return name;
        }
    }
}

TargetCheck MakeTargetDistinct(QueueEntry& entry, const QueueModel& before,
                               const std::optional<TransferTarget>& current) {
    // Asked before the test for a taken target, or a repeated entry would find its own target
    // taken and be queued again under a new name.
    if ((current && current->Source == entry.InFile && current->Target == entry.OutFile) ||
        before.Holds(entry.InFile, entry.OutFile)) {
        return TargetCheck::AlreadyQueued;
    }
    const auto taken = [&](const QByteArray& target) {
        return (current && current->Target == target) || before.HasTarget(target);
    };
    const QByteArray free = FreeTargetName(entry.OutFile, taken);
    if (free == entry.OutFile) {
        return TargetCheck::Free;
    }
    entry.OutFile = free;
    return TargetCheck::Renamed;
}

int MakeTargetsDistinct(QList<QueueEntry>& entries) {
    // Indexed by target, so that a long stored queue is checked in one pass.
    QHash<QByteArray, QByteArray> sourceOf;
    sourceOf.reserve(entries.size());
    QList<QueueEntry> kept;
    kept.reserve(entries.size());
    int changed = 0;
    // Each entry is a copy, since it may be renamed and is then moved into `kept`.
    for (QueueEntry entry : entries) {
        const auto found = sourceOf.constFind(entry.OutFile);
        if (found != sourceOf.cend() && *found == entry.InFile) {
            ++changed; // queued already
            continue;
        }
        if (found != sourceOf.cend()) {
            entry.OutFile = FreeTargetName(
                entry.OutFile, [&](const QByteArray& target) { return sourceOf.contains(target); });
            ++changed;
        }
        // The new name is indexed too, so later entries avoid it: once a second source for "a.jpg"
        // has become "a (2).jpg", an entry that came with "a (2).jpg" as its target becomes "a (2)
        // (2).jpg".
        sourceOf.insert(entry.OutFile, entry.InFile);
        kept.push_back(std::move(entry));
    }
    entries = std::move(kept);
    return changed;
}
