#pragma once

#include <cstdint>
#include <vector>

// Where a copy may go on from a target of `targetSize` bytes, nearest its end first: `margin`
// bytes before its end, then 1, 4, 16 MiB... before it, then just after its first `window` bytes.
// Each is taken only when the `window` bytes before it (all of them, when fewer lie there) are the
// source's. A broken read can leave far more than the margin of wrong bytes at the end (zeros a
// network file system handed out for pages it never got), and looking further back keeps the rest.
// Empty when the target is too short to hold anything worth comparing: it is copied from 0.
std::vector<std::int64_t> ResumeCandidates(std::int64_t targetSize, std::int64_t margin,
                                           std::int64_t window);
