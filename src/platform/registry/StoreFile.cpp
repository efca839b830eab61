/*
 * Opens the store's database file and decides what happens to one that cannot be used. TryOpen
 * makes the folder and file, checks their ownership for an own store, opens and inspects the
 * database, prepares it, and sums up the result as a Verdict. OpenStoreFile turns that into a
 * status; a damaged own store it moves aside before trying once more. OpenStoreBeside only opens
 * and prepares an existing file. A successful open hands the raw connection to the caller, and
 * failed ones close it first.
 */
#include "platform/registry/StoreFile.h"

#include "platform/registry/StoreOwnership.h"
#include "platform/registry/StoreSchema.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

// Works from the top down: for "/a/b/c" with only "/a" present it makes "/a/b", then "/a/b/c",
// each open to the user alone. An empty path counts as present, which ends the recursion for
// relative paths such as "x/y".
bool MakeStoreFolder(const fs::path& folder, std::string& failure) {
    std::error_code ignored;
    if (folder.empty() || fs::is_directory(folder, ignored)) {
        return true;
    }
    const fs::path parent = folder.parent_path();
    // The root is its own parent, so without this comparison the recursion would not end there.
    if (parent != folder && !MakeStoreFolder(parent, failure)) {
        return false;
    }
    // EEXIST is let through, since another process may have made the folder meanwhile. The check
    // below then tells a folder from a file of that name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        failure = "cannot create the folder " + Quoted(folder.string()) + ": " + SystemError();
        return false;
    }
    if (!fs::is_directory(folder, ignored)) {
        failure = "cannot create the folder " + Quoted(folder.string()) + ": not a folder";
        return false;
    }
    return true;
}

namespace {

// SQLite would create the file with the umask's permissions; the store is the user's alone.
bool MakeFile(const std::string& path, std::string& failure) {
    // O_EXCL makes the call succeed only for a new file, so an existing store is neither opened
    // nor given other permissions here.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) {
        return true;
    }
    failure = "cannot create the file " + Quoted(path) + ": " + SystemError();
    return false;
}

// Only Damaged can lead to the file being replaced. Foreign and Unsafe end as Refused, Failed as
// Unavailable.
enum class Verdict { Ready, Damaged, Foreign, Unsafe, Failed };

struct Attempt {
    // Set only when Outcome is Ready; the receiver then has to close it.
    sqlite3* Db = nullptr;
    Verdict Outcome = Verdict::Failed;
    std::string Reason;
};

// The reason is taken by value, so a message from the connection is already copied when it closes.
// A null db is fine, as sqlite3_close_v2 ignores it.
Attempt Fail(sqlite3* db, Verdict outcome, std::string reason) {
    sqlite3_close_v2(db);
    return Attempt{nullptr, outcome, std::move(reason)};
}

// Meant for a check with a non-empty Reason: a refusal becomes Unsafe, and a check that could not
// be carried out becomes Failed.
Attempt Checked(const OwnershipCheck& check) {
    return Attempt{nullptr, check.Refused ? Verdict::Unsafe : Verdict::Failed, check.Reason};
}

Attempt TryOpen(const std::string& path, const StoreOptions& options) {
    std::string failure;
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path; the current folder then stands in for it, so the folder
    // check has something to look at.
    if (folder.empty()) {
        folder = ".";
    }
    if (!MakeStoreFolder(folder, failure)) {
        return Attempt{nullptr, Verdict::Failed, failure};
    }
    // The folder is checked before a file is made in it, and the files before SQLite opens them.
    if (options.OwnStore) {
        if (const OwnershipCheck check = CheckStoreFolder(folder.string()); !check.Reason.empty()) {
            return Checked(check);
        }
    }
    if (!MakeFile(path, failure)) {
        return Attempt{nullptr, Verdict::Failed, failure};
    }
    if (options.OwnStore) {
        if (const OwnershipCheck check = CheckStoreFiles(path); !check.Reason.empty()) {
            return Checked(check);
        }
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, SQLite cannot make the file with its own permissions; the empty
    // one from MakeFile is a valid new database. NOMUTEX means two threads must not use the
    // connection at the same time.
    const int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        return Fail(db, Verdict::Failed, "cannot open " + Quoted(path) + ": " + reason);
    }
    // SQLite may fall back to read-only when the file is write-protected and still report success,
    // so this has to be asked separately.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return Fail(db, Verdict::Failed, "the file " + Quoted(path) + " cannot be written");
    }
    // Set before the first query, so that inspecting and preparing also wait for a lock held by
    // another copy.
    sqlite3_busy_timeout(db, static_cast<int>(options.BusyTimeout.count()));
    try {
        const StoreState state = InspectStore(db);
        if (state == StoreState::Damaged) {
            return Fail(db, Verdict::Damaged, "its integrity check failed");
        }
        if (state == StoreState::Foreign) {
            return Fail(db, Verdict::Foreign, "");
        }
        PrepareStore(db, state);
    } catch (const SqliteFailure& error) {
        // Only these two codes speak of the file's content. Others, such as a busy or full
        // database, give Failed, and the file stays where it is.
        const bool damaged = error.Code == SQLITE_NOTADB || error.Code == SQLITE_CORRUPT;
        const std::string reason =
            damaged ? error.what() : "cannot open " + Quoted(path) + ": " + error.what();
        return Fail(db, damaged ? Verdict::Damaged : Verdict::Failed, reason);
    }
    return Attempt{db, Verdict::Ready, ""};
}

std::string TimeSuffix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name next to the damaged file that no other file has yet.
std::string AsidePath(const std::string& path) {
    const std::string base = path + ".damaged-" + TimeSuffix();
    std::string candidate = base;
    std::error_code ignored;
    // The first candidate has no number, the next ones end in "-2", "-3" and so on. The log's name
    // must be free too, because the log is moved along under the same base name.
    for (int n = 2; fs::exists(candidate, ignored) || fs::exists(candidate + "-wal", ignored);
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

} // namespace

// Unlike OpenStoreFile this makes no file and inspects nothing: a missing file is an error, and
// the content is taken to be a store already.
OpenedStore OpenStoreBeside(const std::string& path, const StoreOptions& options) {
    sqlite3* db = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close_v2(db);
        return OpenedStore{nullptr, StoreStatus::Unavailable, "",
                           "cannot open " + Quoted(path) + ": " + reason};
    }
    sqlite3_busy_timeout(db, static_cast<int>(options.BusyTimeout.count()));
    try {
        PrepareStore(db, StoreState::Ours);
    } catch (const SqliteFailure& error) {
        sqlite3_close_v2(db);
        return OpenedStore{nullptr, StoreStatus::Unavailable, "",
                           "cannot open " + Quoted(path) + ": " + error.what()};
    }
    return OpenedStore{db, StoreStatus::Open, "", ""};
}

OpenedStore OpenStoreFile(const std::string& path, const StoreOptions& options) {
    Attempt first = TryOpen(path, options);
    switch (first.Outcome) {
    case Verdict::Ready:
        return OpenedStore{first.Db, StoreStatus::Open, "", ""};
    case Verdict::Failed:
        return OpenedStore{nullptr, StoreStatus::Unavailable, "", first.Reason};
    case Verdict::Unsafe:
        return OpenedStore{nullptr, StoreStatus::Refused, "",
                           first.Reason + "; the store is not used"};
    case Verdict::Foreign:
        return OpenedStore{nullptr, StoreStatus::Refused, "",
                           "the file " + Quoted(path) +
                               " is a database of another program; it was left as it is"};
    case Verdict::Damaged:
        break;
    }
    // A file that is not the program's own store may be anything the user pointed to, so it is
    // never moved.
    if (!options.OwnStore) {
        return OpenedStore{nullptr, StoreStatus::Refused, "",
                           "the file " + Quoted(path) + " is not a Netcarry store (" +
                               first.Reason + "); it was left as it is"};
    }
    const std::string aside = AsidePath(path);
    // The new name is in the same folder, so this is a plain rename without copying. If it fails,
    // nothing has been changed yet.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        return OpenedStore{nullptr, StoreStatus::Unavailable, "",
                           "the store " + Quoted(path) + " is damaged (" + first.Reason +
                               ") and cannot be moved to " + Quoted(aside) + ": " + SystemError()};
    }
    // The write-ahead log belongs to the damaged file: it goes along with it, so that the new
    // store never replays it. The shared-memory index is rebuilt from the log.
    ::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    const std::string notice = "The store " + Quoted(path) + " was damaged (" + first.Reason +
                               "); it has been moved to " + Quoted(aside) +
                               " and a new store was made.";
    // The path is free now, so this attempt makes an empty file and a new store. It is the only
    // retry: a second Damaged is reported as Unavailable. The notice is passed on even then,
    // because the old file has already moved.
    Attempt fresh = TryOpen(path, options);
    if (fresh.Outcome != Verdict::Ready) {
        return OpenedStore{nullptr,
                           fresh.Outcome == Verdict::Unsafe ? StoreStatus::Refused
                                                            : StoreStatus::Unavailable,
                           notice, fresh.Reason};
    }
    return OpenedStore{fresh.Db, StoreStatus::Open, notice, ""};
}
