#include "platform/registry/StoreSchema.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace {

// Marks the file as this program's store ("NCRG").
constexpr std::int64_t ApplicationId = 0x4E435247;

// Keys by their folded path from the root ("software\quellvane\netcarry", "" for the root),
// with the path as first written. Values by key and folded name, with the name as written, the
// registry type code and the data bytes.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER,
    path TEXT NOT NULL,
    fold TEXT NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(parent);
CREATE TABLE IF NOT EXISTS vals(
    key INTEGER NOT NULL,
    fold TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL CHECK(type IN (1, 2, 3, 4)),
    data BLOB NOT NULL,
    PRIMARY KEY(key, fold)) WITHOUT ROWID;
INSERT OR IGNORE INTO keys(id, parent, path, fold) VALUES(1, NULL, '', '');
PRAGMA application_id = 1313034823;
PRAGMA user_version = 1;
)sql";

static_assert(ApplicationId == 1313034823);

std::int64_t Number(sqlite3* db, const char* sql) {
    SqliteStatement statement(db, sql);
    const std::int64_t value = statement.Start().Step() ? statement.Int(0) : 0;
    statement.Finish();
    return value;
}

std::string Word(sqlite3* db, const char* sql) {
    SqliteStatement statement(db, sql);
    std::string value = statement.Start().Step() ? statement.Text(0) : std::string();
    statement.Finish();
    return value;
}

void Execute(sqlite3* db, const char* sql) {
    CheckSqlite(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

} // namespace

StoreState InspectStore(sqlite3* db) {
    const std::int64_t applicationId = Number(db, "PRAGMA application_id");
    if (applicationId != ApplicationId) {
        if (applicationId != 0) {
            return StoreState::Foreign;
        }
        // A file this program made carries its id from the first commit on; one without it is
        // ours only while it holds nothing at all.
        try {
            return Number(db, "SELECT count(*) FROM sqlite_master") == 0 ? StoreState::Empty
                                                                         : StoreState::Foreign;
        } catch (const SqliteFailure&) {
            return StoreState::Foreign;
        }
    }
    if (Word(db, "PRAGMA quick_check") != "ok") {
        return StoreState::Damaged;
    }
    const std::int64_t tables = Number(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'vals')");
    return tables == 2 ? StoreState::Ours : StoreState::Damaged;
}

void PrepareStore(sqlite3* db, StoreState state) {
    if (Word(db, "PRAGMA journal_mode = WAL") != "wal") {
        throw SqliteFailure(SQLITE_CANTOPEN, "cannot switch to the write-ahead log");
    }
    // With the write-ahead log, NORMAL keeps every commit atomic and survives a crash of the
    // program; a power cut may lose the last commits, never a part of one.
    Execute(db, "PRAGMA synchronous = NORMAL");
    // Room for the pages of a long queue, so that a whole save never spills to the file early.
    Execute(db, "PRAGMA cache_size = -16384");
    if (state != StoreState::Empty) {
        return;
    }
    Execute(db, "BEGIN IMMEDIATE");
    try {
        Execute(db, Schema);
        Execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
