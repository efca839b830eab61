#include "platform/registry/KeyValues.h"

#include <algorithm>

void KeyValues::AddStored(const std::string& fold, Named value) {
    Slot& slot = Slots[fold];
    slot.Stored = value;
    slot.Current = std::move(value);
}

const KeyValues::Named* KeyValues::Find(const std::string& fold) const {
    auto slot = Slots.find(fold);
    return slot == Slots.end() || !slot->second.Current ? nullptr : &*slot->second.Current;
}

void KeyValues::Put(const std::string& fold, const std::string& name, RegValue value) {
    Slot& slot = Slots[fold];
    if (slot.Current) {
        slot.Current->Value = std::move(value);
    } else {
        slot.Current = Named{name, std::move(value)};
    }
    Touch(fold, slot);
}

bool KeyValues::Remove(const std::string& fold) {
    auto slot = Slots.find(fold);
    if (slot == Slots.end() || !slot->second.Current) {
        return false;
    }
    slot->second.Current.reset();
    Touch(fold, slot->second);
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

void KeyValues::Touch(const std::string& fold, Slot& slot) {
    if (!slot.Listed) {
        slot.Listed = true;
        Changed.push_back(fold);
    }
}

void KeyValues::MarkStored() {
    for (const std::string& fold : Changed) {
        auto slot = Slots.find(fold);
        if (slot == Slots.end()) {
            continue;
        }
        slot->second.Stored = slot->second.Current;
        slot->second.Listed = false;
        if (!slot->second.Current) {
            Slots.erase(slot);
        }
    }
    Changed.clear();
}
