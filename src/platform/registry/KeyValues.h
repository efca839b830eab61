#pragma once

#include "platform/registry/RegValue.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The values of one key as this connection knows them: what the file holds, and the changes of
// the running transaction on top. A value that is deleted and written again with what it held
// is no change at all, so rewriting a whole queue costs the file only what really differs.
class KeyValues final {
public:
    struct Named {
        std::string Name;
        RegValue Value;

        bool operator==(const Named&) const = default;
    };

    // What the file holds, when the key is first read.
    void AddStored(const std::string& fold, Named value);

    const Named* Find(const std::string& fold) const;
    // Keeps the name's case from when the value was made.
    void Put(const std::string& fold, const std::string& name, RegValue value);
    bool Remove(const std::string& fold);

    // Names of the present values, ordered by folded name.
    std::vector<std::string> Names() const;

    struct Change {
        const std::string& Fold;
        const std::string& Name;
        const Named* Value; // none: delete it
        bool DataOnly;      // the file holds the value with this name and type already
    };
    // Calls write(Change) for each value that differs from the file, then takes the new state as
    // what the file holds.
    template <class Write> void Flush(Write&& write) {
        for (const Node* node : Changed) {
            const auto& [stored, current, listed] = node->second;
            if (stored == current) {
                continue;
            }
            const bool dataOnly = stored && current && stored->Name == current->Name &&
                                  stored->Value.Type == current->Value.Type;
            write(Change{node->first, current ? current->Name : stored->Name,
                         current ? &*current : nullptr, dataOnly});
        }
        MarkStored();
    }
    bool HasChanges() const { return !Changed.empty(); }

private:
    struct Slot {
        std::optional<Named> Stored;
        std::optional<Named> Current;
        bool Listed = false;
    };
    // The map keeps its elements in place while others are added, so the changed ones are
    // listed by address: a save that touches every value finds none of them again.
    using Node = std::pair<const std::string, Slot>;
    void Touch(Node& node);
    void MarkStored();

    std::unordered_map<std::string, Slot> Slots;
    std::vector<Node*> Changed;
};
