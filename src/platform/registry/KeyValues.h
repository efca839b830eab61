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

    // What the file holds, when the key is first read; Reserve first with the number of values.
    void Reserve(std::size_t count) { Slots.reserve(count); }
    void AddStored(const std::string& fold, Named value);

    const Named* Find(const std::string& fold) const;
    // Keeps the name's case from when the value was made.
    void Put(const std::string& fold, const std::string& name, RegValue value);
    bool Remove(const std::string& fold);

    // Names of the present values, ordered by folded name.
    std::vector<std::string> Names() const;
    // Calls visit(fold, Named) for each present value, in no particular order.
    template <class Visit> void ForEach(Visit&& visit) const {
        for (const auto& [fold, slot] : Slots) {
            if (slot.Current) {
                visit(fold, *slot.Current);
            }
        }
    }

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
            const auto& [current, stored, listed] = node->second;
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
    // What the file holds is Current unless the slot is Listed as changed: then it is Stored,
    // kept from the first change on, so that an unchanged value is held once.
    struct Slot {
        std::optional<Named> Current;
        std::optional<Named> Stored;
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
