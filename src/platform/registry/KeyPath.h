#pragma once

#include <string>
#include <string_view>
#include <vector>

// A key path as the registry writes it: names separated by "\". A leading "\" starts at the
// hive's root, otherwise the path goes on from the current key; one trailing "\" is allowed.
struct KeyPath {
    bool Absolute = false;
    std::vector<std::string> Segments;

    // Throws RegistryError for an empty name inside the path or a name the store refuses.
    static KeyPath Parse(std::string_view text);
};

// The path of a key below the root in the store's own form: names joined by "\", "" for the root.
std::string JoinKeyPath(const std::vector<std::string>& segments);
// The folded form of such a path, by which keys are found.
std::string FoldKeyPath(const std::vector<std::string>& segments);
