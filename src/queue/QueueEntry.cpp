#include "queue/QueueEntry.h"

#include "queue/PathSplit.h"

QueueEntry QueueEntry::Of(const QString& inFile, const QString& sizeFile, const QString& outFile) {
    PathParts parts = SplitPath(inFile);
    return {std::move(parts.Directory), std::move(parts.Name), sizeFile, outFile, inFile};
}
