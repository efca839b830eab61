/*
 * Builds a queue row from a source path, splitting it into directory and name while keeping the
 * whole path beside them.
 */
#include "queue/QueueEntry.h"

#include "queue/PathSplit.h"

QueueEntry QueueEntry::Of(const QByteArray& inFile, const QString& sizeFile,
                          const QByteArray& outFile, std::int64_t sizeBytes) {
    PathParts parts = SplitPath(inFile);
    return {std::move(parts.Directory),
            std::move(parts.Name),
            sizeFile,
            outFile,
            inFile,
            false,
            sizeBytes,
            {}};
}
