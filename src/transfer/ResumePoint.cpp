#include "transfer/ResumePoint.h"

#include <algorithm>

std::vector<std::int64_t> ResumeCandidates(std::int64_t targetSize, std::int64_t margin,
                                           std::int64_t window) {
    std::vector<std::int64_t> candidates;
    const std::int64_t first = targetSize - margin;
    if (first > 0) {
        candidates.push_back(first);
    }
    for (std::int64_t back = std::int64_t{1} << 20; targetSize - back > window; back *= 4) {
        if (targetSize - back < first) {
            candidates.push_back(targetSize - back);
        }
    }
    // The start: its window is compared whole, so nothing before the resume offset is taken on
    // trust, however close to the end it lies.
    const std::int64_t start = std::min(window, targetSize - window);
    if (start > 0 && (candidates.empty() || candidates.back() > start)) {
        candidates.push_back(start);
    }
    return candidates;
}
