/*
 * Turns the text of a key path into checked names, and joins and folds names into the form keys
 * are found by. Parse alone checks the names; JoinKeyPath and FoldKeyPath take what they are
 * given.
 */
#include "platform/registry/KeyPath.h"

#include "platform/registry/NameFold.h"
#include "platform/registry/RegistryError.h"

KeyPath KeyPath::Parse(std::string_view text) {
    KeyPath path;
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '\\') {
        path.Absolute = true;
        rest.remove_prefix(1);
    }
    // One trailing "\" goes, no more: "A" followed by two of them keeps an empty last name, which
    // the loop refuses.
    if (!rest.empty() && rest.back() == '\\') {
        rest.remove_suffix(1);
    }
    // The texts "" and "\" both end here without names; Absolute tells the root from the current
    // key.
    if (rest.empty()) {
        return path;
    }
    size_t start = 0;
    while (true) {
        const size_t end = rest.find('\\', start);
        const std::string_view segment = rest.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (segment.empty() || !IsValidName(segment)) {
            throw RegistryError("Invalid key name '" + std::string(text) + "'");
        }
        path.Segments.emplace_back(segment);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return path;
}

std::string JoinKeyPath(const std::vector<std::string>& segments) {
    std::string joined;
    for (const auto& segment : segments) {
        if (!joined.empty()) {
            joined += '\\';
        }
        joined += segment;
    }
    return joined;
}

// Simple case folding goes code point by code point and leaves "\" alone, so the joined path
// folds as its names do one by one.
std::string FoldKeyPath(const std::vector<std::string>& segments) {
    return FoldName(JoinKeyPath(segments));
}
