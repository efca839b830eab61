/*
 * Serves registry keys from a SQLite store, with the values of keys held as images in memory, and
 * gathers operations into groups. A key operation asks Blocker whether the store or the running
 * group has failed, then calls Prepare, which opens the group's transaction when needed and drops
 * stale images. Changed values wait in Images until the outermost group ends or a key tree is
 * deleted; new and deleted keys go to the database at once. A SQLite failure leads to Break, which
 * rolls back and lets the rest of the group fail.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryTransaction.h"
#include "platform/registry/StoreDatabase.h"
#include "platform/registry/StoreFile.h"

#include <cstdlib>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

std::string KeyText(const std::vector<std::string>& segments) {
    return "\\" + JoinKeyPath(segments);
}

std::vector<std::string> SplitStoredPath(const std::string& path) {
    return path.empty() ? std::vector<std::string>{} : KeyPath::Parse(path).Segments;
}

std::string HomeFolder() {
    // An empty HOME counts as not set; then the password entry is asked, and the working folder is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

} // namespace

// Carries a store that is already opened into the private constructor, where both the public
// constructor and Beside end.
struct TRegistry::Opened {
    OpenedStore Store;
};

TRegistry::TRegistry(const std::string& filePath, const StoreOptions& options)
    : TRegistry(filePath, options, Opened{OpenStoreFile(filePath, options)}) {}

TRegistry::TRegistry(const std::string& filePath, const StoreOptions& options, const Opened& opened)
    : Path(filePath), Options(options) {
    State = opened.Store.Status;
    Notice = opened.Store.Notice;
    Failure = opened.Store.Failure;
    if (opened.Store.Db != nullptr) {
        try {
            Db = std::make_unique<StoreDatabase>(opened.Store.Db);
            Current = OpenKeyInfo{StoreDatabase::RootId, "", ""};
        } catch (const SqliteFailure& error) {
            // No StoreDatabase was made, so the raw handle is closed here. Db stays null, and
            // Blocker then gives Failure as the reason.
            sqlite3_close_v2(opened.Store.Db);
            State = StoreStatus::Unavailable;
            Failure = "cannot open '" + filePath + "': " + error.what();
        }
    }
}

std::unique_ptr<TRegistry> TRegistry::Beside(const TRegistry& open) {
    // When `open` has no store, the null handle goes on with its state and failure, so the new
    // connection reports the same cause.
    OpenedStore store{nullptr, open.State, "", open.Failure};
    if (open.Available()) {
        store = OpenStoreBeside(open.Path, open.Options);
    }
    return std::unique_ptr<TRegistry>(new TRegistry(open.Path, open.Options, Opened{store}));
}

TRegistry::~TRegistry() = default;

std::string TRegistry::DefaultPath() {
    // Only an absolute path counts; anything else is to be ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base =
        config != nullptr && config[0] == '/' ? config : HomeFolder() + "/.config";
    return base + "/netcarry/registry.sqlite3";
}

std::string TRegistry::CurrentPath() const {
    return Current ? "\\" + Current->Path : std::string();
}

// Null means that work may go on. A missing store blocks for the life of the object, a failed
// group until EndGroup clears GroupFailure.
const std::string* TRegistry::Blocker() const {
    if (!Db) {
        return &Failure;
    }
    return GroupFailure.empty() ? nullptr : &GroupFailure;
}

std::optional<std::int64_t> TRegistry::OthersVersion() {
    if (Blocker() != nullptr) {
        return std::nullopt;
    }
    try {
        return Db->DataVersion();
    } catch (const SqliteFailure&) {
        return std::nullopt;
    }
}

std::string TRegistry::NoKeyReason() const {
    return CurrentProblem.empty() ? "no key is open" : CurrentProblem;
}

// Inside a group the first operation takes the write lock, so the whole group sees one state of
// the file and no other copy commits before it ends. Outside, each operation looks whether
// another copy has committed since (a read transaction of its own, a few microseconds).
void TRegistry::Prepare() {
    if (GroupDepth == 0) {
        Refresh();
    } else if (!SqlOpen) {
        if (ReadOnlyGroup) {
            Db->BeginRead();
        } else {
            Db->Begin();
        }
        SqlOpen = true;
        // Begin may have waited for another copy's commit, so the version is checked after it; a
        // check made before could leave stale images for the group to work on.
        Refresh();
    }
}

// Another copy committed since the images were read: they are stale, and the current key may
// be gone.
void TRegistry::Refresh() {
    const std::int64_t version = Db->DataVersion();
    if (version == KnownVersion) {
        return;
    }
    KnownVersion = version;
    Images.clear();
    if (Current) {
        // The search goes by folded path and not by Id, since a key deleted and made again by
        // another copy may have a new Id and another written case.
        if (auto key = Db->FindKey(Current->Fold)) {
            Current->Id = key->Id;
            Current->Path = key->Path;
        } else {
            CurrentProblem = "the key '\\" + Current->Path + "' no longer exists";
            Current.reset();
        }
    }
}

// After a failure of the file nothing of the running group reaches it, and the rest of the group
// fails with the same reason instead of committing a part.
void TRegistry::Break(const std::string& reason) {
    Db->Rollback();
    SqlOpen = false;
    Images.clear();
    // No version is known now, so the next Refresh looks the current key up again: it may have
    // been created in the transaction just rolled back.
    KnownVersion = -1;
    if (GroupDepth > 0) {
        GroupFailure = reason;
    }
}

void TRegistry::BeginGroup(bool readOnly) {
    // The outermost group decides the kind. A writing group nested in a reading one stays
    // read-only, and RequireWritable refuses its changes.
    if (GroupDepth++ == 0) {
        ReadOnlyGroup = readOnly;
    }
}

void TRegistry::EndGroup(bool unwinding) {
    if (--GroupDepth > 0) {
        return;
    }
    GroupFailure.clear();
    // True for a group that never reached the file and for one that Break has already rolled back:
    // neither has anything to commit.
    if (!SqlOpen) {
        return;
    }
    if (ReadOnlyGroup) {
        // Nothing to write: ending the read transaction lets the log be checkpointed.
        Db->Rollback();
        SqlOpen = false;
        return;
    }
    std::string subject = LastChange.empty() ? "Failed to commit the changes" : LastChange;
    LastChange.clear();
    try {
        // FlushImages sets subject to each value it is about to write, so a failure names that
        // value. With no changed value it stays the last key change or the general text.
        FlushImages(subject);
        Db->Commit();
        SqlOpen = false;
    } catch (const SqliteFailure& error) {
        // GroupDepth is 0 by now, so Break leaves GroupFailure empty and the next group starts
        // afresh.
        Break(error.what());
        // While another exception unwinds the stack, a second one leaving a destructor would end
        // the program, so this failure is dropped.
        if (!unwinding) {
            throw RegistryError(subject + ": " + error.what());
        }
    }
}

void TRegistry::RequireWritable(const std::string& context) const {
    if (GroupDepth > 0 && ReadOnlyGroup) {
        throw RegistryError(context + ": the store is only being read here");
    }
}

void TRegistry::FlushImages(std::string& subject) {
    for (auto& [id, image] : Images) {
        if (!image.HasChanges()) {
            continue;
        }
        const std::int64_t key = id;
        image.Flush([&](const KeyValues::Change& change) {
            subject = "Failed to set data for '" + change.Name + "'";
            ++WrittenRows;
            // DataOnly is set only where Value is not null, so it may be tested first. New data
            // under the same name and type takes this branch; a changed type or letter case takes
            // PutValue.
            if (change.DataOnly) {
                Db->UpdateData(key, change.Fold, change.Value->Value.Data);
            } else if (change.Value != nullptr) {
                Db->PutValue(key, change.Fold, change.Value->Name, change.Value->Value);
            } else {
                Db->RemoveValue(key, change.Fold);
            }
        });
    }
}

// With "\Software\A" current, the name B gives Software, A, B. Without a current key the path
// starts at the root.
std::vector<std::string> TRegistry::Resolve(const std::vector<std::string>& segments) const {
    std::vector<std::string> full =
        Current ? SplitStoredPath(Current->Path) : std::vector<std::string>{};
    full.insert(full.end(), segments.begin(), segments.end());
    return full;
}

std::optional<TRegistry::OpenKeyInfo> TRegistry::FindKey(const std::vector<std::string>& segments) {
    const std::string fold = FoldKeyPath(segments);
    auto key = Db->FindKey(fold);
    return key ? std::optional(OpenKeyInfo{key->Id, key->Path, fold}) : std::nullopt;
}

// An existing key is returned at once. Otherwise the path is walked from the root, and each
// missing key is inserted under the Id of the one before it.
TRegistry::OpenKeyInfo TRegistry::CreateKey(const std::vector<std::string>& segments) {
    if (auto existing = FindKey(segments)) {
        return *existing;
    }
    OpenKeyInfo key{StoreDatabase::RootId, "", ""};
    std::vector<std::string> prefix;
    for (const std::string& segment : segments) {
        prefix.push_back(segment);
        if (auto existing = FindKey(prefix)) {
            key = *existing;
            continue;
        }
        // The parent's stored path is used, not the text asked for: "software\New" under an
        // existing "Software" is stored as "Software\New".
        const std::string path = key.Path.empty() ? segment : key.Path + "\\" + segment;
        const std::string fold = FoldKeyPath(prefix);
        key = OpenKeyInfo{Db->InsertKey(key.Id, path, fold), path, fold};
    }
    // Not reached when the key was there already; EndGroup uses this text if the commit fails.
    LastChange = "Failed to create key '" + KeyText(segments) + "'";
    return key;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    const KeyPath parsed = KeyPath::Parse(key);
    const std::vector<std::string> segments =
        parsed.Absolute ? parsed.Segments : Resolve(parsed.Segments);
    // Resolve needed the current key for a relative path, so the reset comes after it. A malformed
    // path has thrown in Parse before this and leaves the current key as it was.
    Current.reset();
    const std::string context = "Failed to open key '" + KeyText(segments) + "'";
    if (const std::string* blocker = Blocker()) {
        CurrentProblem = context + ": " + *blocker;
        return false;
    }
    try {
        std::optional<OpenKeyInfo> found;
        if (canCreate) {
            // The RegistryError thrown in a reading group is caught below and becomes
            // CurrentProblem and a false result.
            RequireWritable(context);
            // One group spans the whole of CreateKey, so the missing keys along the path are made
            // together or not at all.
            RegistryTransaction own(*this);
            Prepare();
            found = CreateKey(segments);
        } else {
            Prepare();
            found = FindKey(segments);
        }
        if (!found) {
            CurrentProblem = "the key '" + KeyText(segments) + "' does not exist";
            return false;
        }
        Current = found;
        CurrentProblem.clear();
        return true;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        CurrentProblem = context + ": " + error.what();
    } catch (const RegistryError& error) {
        CurrentProblem = error.what();
    }
    return false;
}

void TRegistry::CloseKey() {
    Current.reset();
    CurrentProblem.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
    const KeyPath parsed = KeyPath::Parse(key);
    const std::vector<std::string> segments =
        parsed.Absolute ? parsed.Segments : Resolve(parsed.Segments);
    // A blocked store answers false without an exception; a failure during the search itself
    // throws.
    if (Blocker() != nullptr) {
        return false;
    }
    try {
        Prepare();
        return FindKey(segments).has_value();
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError("Failed to open key '" + KeyText(segments) + "': " + error.what());
    }
}

bool TRegistry::DeleteKey(const std::string& key) {
    const KeyPath parsed = KeyPath::Parse(key);
    const std::vector<std::string> segments =
        parsed.Absolute ? parsed.Segments : Resolve(parsed.Segments);
    if (segments.empty() || Blocker() != nullptr) {
        return false; // the hive's root is not deleted
    }
    const std::string context = "Failed to delete key '" + KeyText(segments) + "'";
    RequireWritable(context);
    RegistryTransaction own(*this);
    try {
        Prepare();
        const auto found = FindKey(segments);
        if (!found) {
            return false;
        }
        std::string subject;
        // Images is cleared as a whole below, so waiting changes to other keys must be written
        // first or they would be lost. The subject is not used, as a failure here is reported as
        // the failed deletion.
        FlushImages(subject);
        Db->DeleteTree(found->Fold);
        Images.clear();
        LastChange = context;
        // The added "\" keeps the match to whole names: deleting "a\b" closes "a\b\c" but not
        // "a\bc".
        if (Current &&
            (Current->Fold == found->Fold || Current->Fold.starts_with(found->Fold + "\\"))) {
            CurrentProblem = "the key '" + KeyText(segments) + "' was deleted";
            Current.reset();
        }
        return true;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError(context + ": " + error.what());
    }
}

std::vector<std::string> TRegistry::GetKeyNames() {
    if (Blocker() != nullptr || !Current) {
        return {};
    }
    try {
        Prepare();
        // Prepare may have found that another copy deleted the current key and reset it, so the
        // check before it is not enough.
        if (!Current) {
            return {};
        }
        std::vector<std::string> names;
        for (const std::string& path : Db->SubkeyPaths(Current->Id)) {
            // For "Software\A" this gives "A". A key right below the root has no "\"; rfind then
            // gives npos, npos + 1 wraps to 0, and the whole path is the name.
            names.push_back(path.substr(path.rfind('\\') + 1));
        }
        return names;
    } catch (const SqliteFailure& error) {
        Break(error.what());
        throw RegistryError("Failed to list the subkeys of '" + CurrentPath() +
                            "': " + error.what());
    }
}
