// The value operations of TRegistry.
#include "platform/registry/NameFold.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"
#include "platform/registry/StoreDatabase.h"

namespace {

std::string GetContext(const std::string& name) {
    return "Failed to get data for '" + name + "'";
}
std::string SetContext(const std::string& name) {
    return "Failed to set data for '" + name + "'";
}

} // namespace

// The current key's values, read from the file once and then kept.
KeyValues& TRegistry::Values() {
    // Images is keyed by key id, so later calls get the same image, with the changes WriteValue
    // and DeleteValue have made in it. Current must be set here; callers test it after Prepare.
    if (auto found = Images.find(Current->Id); found != Images.end()) {
        return found->second;
    }
    KeyValues image;
    std::vector<StoredValue> rows = Db->LoadValues(Current->Id);
    image.Reserve(rows.size());
    for (StoredValue& row : rows) {
        image.AddStored(row.Fold, KeyValues::Named{std::move(row.Name), std::move(row.Value)});
    }
    return Images.emplace(Current->Id, std::move(image)).first->second;
}

// Gives null alike for a blocked store, no current key, an invalid name and a missing value;
// RequireValue works out which it was. The pointer leads into the kept image, so callers copy what
// they need before the next change.
const KeyValues::Named* TRegistry::FindValue(const std::string& name) {
    if (Blocker() != nullptr || !Current || !IsValidName(name)) {
        return nullptr;
    }
    try {
        Prepare();
        // Current is tested again after Prepare, because Values dereferences it.
        return Current ? Values().Find(FoldName(name)) : nullptr;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError(GetContext(name) + ": " + error.what());
    }
}

const KeyValues::Named& TRegistry::RequireValue(const std::string& name) {
    if (const KeyValues::Named* value = FindValue(name)) {
        return *value;
    }
    // The first reason that applies wins: a blocked store, then a missing key. An invalid name has
    // no reason of its own and ends as "no such value".
    const std::string* blocker = Blocker();
    const std::string reason = blocker != nullptr ? *blocker
                               : !Current         ? NoKeyReason()
                                                  : "no such value";
    throw RegistryError(GetContext(name) + ": " + reason);
}

bool TRegistry::ValueExists(const std::string& name) {
    return FindValue(name) != nullptr;
}

std::optional<RegDataType> TRegistry::GetDataType(const std::string& name) {
    const KeyValues::Named* value = FindValue(name);
    return value != nullptr ? std::optional(value->Value.Type) : std::nullopt;
}

// The result is a copy, so later writes to the image do not reach it.
std::optional<RegValue> TRegistry::ReadValue(const std::string& name) {
    const KeyValues::Named* value = FindValue(name);
    return value != nullptr ? std::optional(value->Value) : std::nullopt;
}

std::string TRegistry::ReadString(const std::string& name) {
    const RegValue& value = RequireValue(name).Value;
    if (value.Type != RegDataType::Sz && value.Type != RegDataType::ExpandSz) {
        throw RegistryError("Invalid data type for '" + name + "'");
    }
    // The text ends at the first zero byte: "ab\0cd" reads as "ab". Without one, find gives npos
    // and substr takes everything.
    return value.Data.substr(0, value.Data.find('\0'));
}

QByteArray TRegistry::ReadStringBytes(const std::string& name) {
    const std::string text = ReadString(name);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The type is checked before the size, so a value of another type is never decoded, even when its
// data has a fitting length.
int32_t TRegistry::ReadInteger(const std::string& name) {
    const RegValue& value = RequireValue(name).Value;
    if (value.Type != RegDataType::Dword) {
        throw RegistryError("Invalid data type for '" + name + "'");
    }
    const std::optional<int32_t> integer = DwordValue(value.Data);
    if (!integer) {
        throw RegistryError("Invalid data size for '" + name + "'");
    }
    return *integer;
}

// Any number but 0 counts as true, so 2 and -1 do too. A missing value raises RegistryError
// instead of reading as false.
bool TRegistry::ReadBool(const std::string& name) {
    return ReadInteger(name) != 0;
}

// A blocked store or a missing key gives an empty list; an error from SQLite is raised.
std::vector<std::string> TRegistry::GetValueNames() {
    if (Blocker() != nullptr || !Current) {
        return {};
    }
    try {
        Prepare();
        return Current ? Values().Names() : std::vector<std::string>{};
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError("Failed to list the values of '" + CurrentPath() +
                            "': " + error.what());
    }
}

void TRegistry::VisitValues(const ValueVisit& visit) {
    if (Blocker() != nullptr || !Current) {
        return;
    }
    try {
        Prepare();
        if (!Current) {
            return;
        }
        // A kept image comes first, since it can hold changes made by WriteValue or DeleteValue.
        // Without one the rows are streamed from the table and no image is built, which keeps a
        // large key out of memory.
        if (const auto image = Images.find(Current->Id); image != Images.end()) {
            image->second.ForEach([&](const std::string& fold, const KeyValues::Named& value) {
                visit(fold, value.Value);
            });
        } else {
            Db->VisitValues(Current->Id, visit);
        }
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError("Failed to list the values of '" + CurrentPath() +
                            "': " + error.what());
    }
}

void TRegistry::WriteValue(const std::string& name, RegValue value) {
    // Built before the checks, so that each refusal and SQLite error raised below starts with the
    // same words and names the value.
    const std::string context = SetContext(name);
    if (!IsValidName(name)) {
        throw RegistryError(context + ": the name is not valid");
    }
    if (const std::string* blocker = Blocker()) {
        throw RegistryError(context + ": " + *blocker);
    }
    if (!Current) {
        throw RegistryError(context + ": " + NoKeyReason());
    }
    RequireWritable(context);
    // Declared outside the try block: its destructor runs after the catch, so a failed commit
    // leaves as the RegistryError it already is. Inside an outer group this one only joins, and
    // the outer end commits.
    RegistryTransaction own(*this);
    try {
        Prepare();
        if (!Current) {
            throw RegistryError(context + ": " + NoKeyReason());
        }
        // Only the image changes here. The folded name is the key, and the name as written is kept
        // beside it.
        Values().Put(FoldName(name), name, std::move(value));
        // Set after Put, so a write that throws before this point leaves the earlier text in
        // place.
        LastChange = context;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError(context + ": " + error.what());
    }
}

void TRegistry::WriteString(const std::string& name, const std::string& text) {
    WriteValue(name, RegValue{RegDataType::Sz, TextData(text)});
}

void TRegistry::WriteStringBytes(const std::string& name, const QByteArray& bytes) {
    // ReadString stops at the first zero byte, so "ab\0cd" would come back as "ab"; such text is
    // refused instead of being cut.
    if (bytes.contains('\0')) {
        throw RegistryError(SetContext(name) + ": the text holds a zero byte");
    }
    WriteValue(name, RegValue{RegDataType::Sz,
                              TextData(std::string_view(bytes.constData(), size_t(bytes.size())))});
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& text) {
    WriteValue(name, RegValue{RegDataType::ExpandSz, TextData(text)});
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    WriteValue(name, RegValue{RegDataType::Dword, DwordData(value)});
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteBinary(const std::string& name, const std::string& bytes) {
    WriteValue(name, RegValue{RegDataType::Binary, bytes});
}

// False means there was nothing to delete, including when the store is blocked or the name is
// invalid. Only then comes the check for a writable store, which raises an error.
bool TRegistry::DeleteValue(const std::string& name) {
    if (Blocker() != nullptr || !Current || !IsValidName(name)) {
        return false;
    }
    RequireWritable("Failed to delete '" + name + "'");
    RegistryTransaction own(*this);
    try {
        Prepare();
        // The test of Current must stay first, since Values dereferences it. When nothing is
        // removed, LastChange keeps its earlier text.
        if (!Current || !Values().Remove(FoldName(name))) {
            return false;
        }
        LastChange = "Failed to delete '" + name + "'";
        return true;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError("Failed to delete '" + name + "': " + error.what());
    }
}
