/*
 * Wraps one prepared SQLite statement so that it can be run repeatedly with new parameters. A run
 * goes Start, the binds, then Step until it returns false, or Finish to stop sooner; the column
 * getters read the row Step last reached. Failures in preparing, binding and stepping pass through
 * CheckSqlite and become SqliteFailure.
 */
#include "platform/registry/SqliteStatement.h"

#include <sqlite3.h>

void CheckSqlite(sqlite3* db, int result) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
        const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        // The low byte is the primary code: the extended code 267 (SQLITE_CORRUPT_VTAB) becomes
        // 11, SQLITE_CORRUPT, which callers can compare with.
        throw SqliteFailure(result & 0xFF, message);
    }
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : Db(db) {
    CheckSqlite(Db,
                sqlite3_prepare_v3(Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &Statement, nullptr));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(Statement);
}

SqliteStatement& SqliteStatement::Start() {
    // The result of the reset is ignored because it only repeats the error of the previous run.
    sqlite3_reset(Statement);
    sqlite3_clear_bindings(Statement);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    CheckSqlite(Db, sqlite3_bind_int64(Statement, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    CheckSqlite(Db, sqlite3_bind_null(Statement, index));
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a caller may pass a temporary string.
    CheckSqlite(Db, sqlite3_bind_text64(Statement, index, text.data(), text.size(),
                                        SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob still has to be a blob, not NULL: give SQLite a valid pointer.
    const char* data = bytes.empty() ? "" : bytes.data();
    CheckSqlite(Db, sqlite3_bind_blob64(Statement, index, data, bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(Statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    // Resets before the check, so that a failed run also lets go of its locks; the saved result
    // still decides whether to throw.
    sqlite3_reset(Statement);
    CheckSqlite(Db, result);
    return false;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Finish() {
    sqlite3_reset(Statement);
}

std::int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(Statement, column);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(Statement, column) == SQLITE_NULL;
}

std::string SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    // The length is asked for after the text, so it counts the UTF-8 bytes, including embedded
    // zeros.
    return text == nullptr ? std::string()
                           : std::string(text, size_t(sqlite3_column_bytes(Statement, column)));
}

std::string SqliteStatement::Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(Statement, column));
    return data == nullptr ? std::string()
                           : std::string(data, size_t(sqlite3_column_bytes(Statement, column)));
}
