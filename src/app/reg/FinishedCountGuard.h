#pragma once

#include <string>
#include <vector>

class TRegistry;

// The program counts the finished entries at the head of its stored queue (FinishedEntries); a
// change made here under the queue's key may renumber the entries under that count. So the tool
// removes the count in the same transaction as any such change, and the next load skips no entry
// it was not written for.

// Whether the key whose path from the root is `segments` is the queue's key or lies below it.
bool InQueueKey(const std::vector<std::string>& segments);
// Removes the count from the queue's key, when both are there. The current key is left undefined:
// the caller opens the one it needs afterwards.
void ForgetFinishedCount(TRegistry& registry);
