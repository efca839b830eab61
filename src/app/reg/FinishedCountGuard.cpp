/*
 * Recognises keys in the queue's part of the registry and removes the stored count there.
 */
#include "app/reg/FinishedCountGuard.h"

#include "platform/registry/KeyPath.h"
#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"

#include <cstddef>

bool InQueueKey(const std::vector<std::string>& segments) {
    const std::vector<std::string> queue = KeyPath::Parse(QueueKey).Segments;
    // The length test comes first, since the iterator range needs that many segments. Whole folded
    // segments are compared, so a sibling key that merely begins with the same letters does not
    // match.
    return segments.size() >= queue.size() &&
           FoldKeyPath({segments.begin(), segments.begin() + std::ptrdiff_t(queue.size())}) ==
               FoldKeyPath(queue);
}

void ForgetFinishedCount(TRegistry& registry) {
    if (registry.OpenKey(QueueKey, false)) {
        registry.DeleteValue(FinishedEntriesValue);
        registry.DeleteValue(FinishedDigestValue);
    }
}
