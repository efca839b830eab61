/*
 * Keeps one key's values in memory, with the file's state beside the changed state until a flush
 * writes the difference. AddStored fills in what the file holds without marking a change. Put and
 * Remove call Touch before they alter a slot, so that the old value is saved and the slot listed.
 * Flush walks that list and ends with MarkStored, which makes the current state the new baseline.
 */
#include "platform/registry/KeyValues.h"

#include <algorithm>

void KeyValues::AddStored(const std::string& fold, Named value) {
    Slots[fold].Current = std::move(value);
}

const KeyValues::Named* KeyValues::Find(const std::string& fold) const {
    auto slot = Slots.find(fold);
    return slot == Slots.end() || !slot->second.Current ? nullptr : &*slot->second.Current;
}

void KeyValues::Put(const std::string& fold, const std::string& name, RegValue value) {
    Node& node = *Slots.try_emplace(fold).first;
    Touch(node);
    Slot& slot = node.second;
    if (slot.Current) {
        slot.Current->Value = std::move(value);
    } else {
        slot.Current = Named{name, std::move(value)};
    }
}

bool KeyValues::Remove(const std::string& fold) {
    auto slot = Slots.find(fold);
    if (slot == Slots.end() || !slot->second.Current) {
        return false;
    }
    Touch(*slot);
    // The emptied slot stays in the map, because Changed points at it and Flush still has to
    // report the deletion.
    slot->second.Current.reset();
    return true;
}

std::vector<std::string> KeyValues::Names() const {
    std::vector<std::pair<std::string, std::string>> present;
    for (const auto& [fold, slot] : Slots) {
        if (slot.Current) {
            present.emplace_back(fold, slot.Current->Name);
        }
    }
    std::sort(present.begin(), present.end());
    std::vector<std::string> names;
    names.reserve(present.size());
    for (auto& entry : present) {
        names.push_back(std::move(entry.second));
    }
    return names;
}

// Before the first change of a value in this transaction: what the file holds is kept aside.
void KeyValues::Touch(Node& node) {
    if (!node.second.Listed) {
        node.second.Listed = true;
        node.second.Stored = node.second.Current;
        Changed.push_back(&node);
    }
}

void KeyValues::MarkStored() {
    // Folds are copied and erased after Changed is cleared, since erase destroys the node the list
    // points to.
    std::vector<std::string> gone;
    for (Node* node : Changed) {
        Slot& slot = node->second;
        slot.Stored.reset();
        slot.Listed = false;
        if (!slot.Current) {
            gone.push_back(node->first);
        }
    }
    Changed.clear();
    for (const std::string& fold : gone) {
        Slots.erase(fold);
    }
}
