/*
 * Carries out the commands of the registry tool on an open registry. The reading commands print to
 * a stream, and those that list several entries do so inside a snapshot; the changing commands
 * work inside a transaction and also drop the queue's finished count when they touch its keys. The
 * registry's current key is shared state: the helpers and the count's removal move it, so a key
 * has to be opened after them and before its values are used. Failures leave as ToolError, which
 * separates wrong usage from a request that could not be met.
 */
#include "app/reg/RegCommands.h"

#include "app/reg/DataText.h"
#include "app/reg/FinishedCountGuard.h"
#include "app/reg/RegFileParser.h"
#include "app/reg/RegFileText.h"
#include "app/reg/ToolError.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/RegistryTransaction.h"

#include <algorithm>
#include <ostream>

namespace {

void OpenExisting(TRegistry& registry, const std::string& key) {
    if (!registry.OpenKey(key, false)) {
        throw ToolError(ToolError::Failed, registry.KeyProblem());
    }
}

// Leaves `key` as the current key, which is also where the error text takes its path from.
RegValue ExistingValue(TRegistry& registry, const std::string& key, const std::string& name) {
    OpenExisting(registry, key);
    auto value = registry.ReadValue(name);
    if (!value) {
        throw ToolError(ToolError::Failed, "the value '" + name + "' does not exist in '" +
                                               registry.CurrentPath() + "'");
    }
    return *value;
}

std::string ChildPath(const std::string& parent, const std::string& name) {
    // The root already ends in a backslash: "\" and "A" give "\A", while "\A" and "B" give "\A\B".
    return (parent == "\\" ? parent : parent + "\\") + name;
}

// The current key's values; called inside a snapshot, so that what another copy saves meanwhile
// comes between no name and its value.
std::vector<std::pair<std::string, RegValue>> CurrentValues(TRegistry& registry) {
    std::vector<std::pair<std::string, RegValue>> values;
    for (const std::string& name : registry.GetValueNames()) {
        // A name for which no value can be read is left out, so the result may be shorter than the
        // list of names.
        if (auto value = registry.ReadValue(name)) {
            values.emplace_back(name, std::move(*value));
        }
    }
    return values;
}

// The key at path, which is absolute, with its subkeys.
void ExportTree(TRegistry& registry, const std::string& path, std::ostream& out) {
    OpenExisting(registry, path);
    out << SectionLine(path) << '\n';
    // The values are written before the recursion, because each call for a subkey moves the
    // current key away from this one.
    for (const auto& [name, value] : CurrentValues(registry)) {
        out << ValueLine(name, value) << '\n';
    }
    out << '\n';
    // The names are fetched once, before the first recursive call moves the current key. Each call
    // opens its key by full path, so nothing has to be reopened here on return.
    for (const std::string& subkey : registry.GetKeyNames()) {
        ExportTree(registry, ChildPath(path, subkey), out);
    }
}

} // namespace

void ListKey(TRegistry& registry, const std::string& key, std::ostream& out) {
    // Taken before the key is opened, so that values and subkeys are listed from one state of the
    // store.
    RegistrySnapshot snapshot(registry);
    OpenExisting(registry, key);
    for (const auto& [name, value] : CurrentValues(registry)) {
        out << name << '\t' << RegDataTypeName(value.Type) << '\t' << ListedData(value) << '\n';
    }
    for (const std::string& subkey : registry.GetKeyNames()) {
        // The closing backslash tells a subkey from a value line, which has tabs between its three
        // fields.
        out << subkey << "\\\n";
    }
}

void GetValue(TRegistry& registry, const std::string& key, const std::string& name,
              std::ostream& out) {
    out << DisplayData(ExistingValue(registry, key, name)) << '\n';
}

void GetType(TRegistry& registry, const std::string& key, const std::string& name,
             std::ostream& out) {
    out << RegDataTypeName(ExistingValue(registry, key, name).Type) << '\n';
}

void SetValue(TRegistry& registry, const std::string& key, const std::string& name,
              const std::string& type, const std::string& data) {
    // Type and data are checked before the transaction begins, so wrong usage changes nothing, not
    // even the finished count.
    const auto parsedType = ParseRegDataType(type);
    if (!parsedType) {
        throw ToolError(ToolError::BadUsage,
                        "unknown type '" + type +
                            "' (REG_SZ, REG_EXPAND_SZ, REG_DWORD or REG_BINARY)");
    }
    RegValue value{*parsedType, {}};
    if (*parsedType == RegDataType::Dword) {
        const auto integer = ParseDword(data);
        if (!integer) {
            throw ToolError(ToolError::BadUsage,
                            "'" + data + "' is not a DWORD (decimal, or 0x and hex digits)");
        }
        value.Data = DwordData(*integer);
    } else if (*parsedType == RegDataType::Binary) {
        const auto bytes = ParseHexBytes(data);
        if (!bytes) {
            throw ToolError(ToolError::BadUsage,
                            "'" + data + "' is not hex data (pairs of hex digits)");
        }
        value.Data = *bytes;
    } else {
        value.Data = TextData(data);
    }
    RegistryTransaction group(registry);
    if (InQueueKey(KeyPath::Parse(key).Segments)) {
        ForgetFinishedCount(registry); // first, so that a count set here stands
    }
    // Has to follow the removal of the count, which may leave the queue's key open; the value
    // would otherwise be written there. Unlike the reading commands, this one may create the key.
    if (!registry.OpenKey(key, true)) {
        throw ToolError(ToolError::Failed, registry.KeyProblem());
    }
    registry.WriteValue(name, value);
}

void DeleteEntry(TRegistry& registry, const std::string& key,
                 const std::vector<std::string>& name) {
    RegistryTransaction group(registry);
    // An empty `name` asks for the key itself; otherwise the first element is the value's name,
    // which may itself be an empty string.
    if (name.empty()) {
        // Asked separately, so that a refusal by DeleteKey below can be reported as the root key
        // and not as a missing one.
        if (!registry.KeyExists(key)) {
            throw ToolError(ToolError::Failed, "the key '" + key + "' does not exist");
        }
        if (!registry.DeleteKey(key)) {
            throw ToolError(ToolError::BadUsage, "the root key cannot be deleted");
        }
    } else {
        OpenExisting(registry, key);
        if (!registry.DeleteValue(name.front())) {
            throw ToolError(ToolError::Failed, "the value '" + name.front() +
                                                   "' does not exist in '" +
                                                   registry.CurrentPath() + "'");
        }
    }
    // Comes last, unlike in SetValue: removing the count first would move the current key, and a
    // request to delete the count itself would then fail as missing.
    if (InQueueKey(KeyPath::Parse(key).Segments)) {
        ForgetFinishedCount(registry);
    }
}

void ExportKey(TRegistry& registry, const std::string& key, std::ostream& out) {
    RegistrySnapshot snapshot(registry);
    OpenExisting(registry, key);
    // Read back from the registry after opening, because ExportTree needs an absolute path, both
    // for the section lines and for opening the subkeys.
    const std::string path = registry.CurrentPath();
    out << RegFileHeader << "\n\n";
    ExportTree(registry, path, out);
}

void ImportText(TRegistry& registry, const std::string& text) {
    std::vector<RegFileAction> actions;
    try {
        // The whole text is parsed before the transaction starts, so an error in its last line
        // still leaves the registry untouched.
        actions = ParseRegFile(text);
    } catch (const RegFileError& error) {
        // A line number of zero means that the error belongs to no single line, and the message
        // then goes without one.
        const std::string where = error.Line > 0 ? "line " + std::to_string(error.Line) + ": " : "";
        throw ToolError(ToolError::BadUsage, where + error.what() + "; nothing was imported");
    }
    RegistryTransaction group(registry);
    // First, so that a count the text itself sets stands.
    if (std::any_of(actions.begin(), actions.end(), [](const RegFileAction& action) {
            // Actions without a key of their own are passed over: they work on a key that an
            // earlier action opened, and that one is tested.
            return !action.Key.empty() && InQueueKey(KeyPath::Parse(action.Key).Segments);
        })) {
        // Done once before the loop, also because it moves the current key; between two actions it
        // would send the following values to the wrong key.
        ForgetFinishedCount(registry);
    }
    // The order of the text must be kept: the value actions carry no path to the registry and act
    // on the key opened last.
    for (const RegFileAction& action : actions) {
        switch (action.What) {
        case RegFileAction::Kind::OpenKey:
            if (!registry.OpenKey(action.Key, true)) {
                throw ToolError(ToolError::Failed, registry.KeyProblem());
            }
            break;
        case RegFileAction::Kind::DeleteKey:
            // The result is not looked at, so a refusal does not stop the import, whereas
            // DeleteEntry reports it.
            registry.DeleteKey(action.Key);
            break;
        case RegFileAction::Kind::SetValue:
            registry.WriteValue(action.Name, action.Value);
            break;
        case RegFileAction::Kind::DeleteValue:
            // A value that is already absent is no error here either; the text asks for a final
            // state, which is then reached.
            registry.DeleteValue(action.Name);
            break;
        }
    }
}
