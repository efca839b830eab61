#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// An error SQLite reported, with its primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...).
class SqliteFailure final : public std::runtime_error {
public:
    SqliteFailure(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
    int Code;
};

// Throws SqliteFailure for a result code that is not a success.
void CheckSqlite(sqlite3* db, int result);

// One prepared statement, kept for the life of the connection. Values are always bound as
// parameters, never spliced into the SQL text.
class SqliteStatement final {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Starts a new run: resets the statement and clears its parameters.
    SqliteStatement& Start();
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindNull(int index);
    SqliteStatement& BindText(int index, std::string_view text);
    SqliteStatement& BindBlob(int index, std::string_view bytes);
    // True while a row is there; false at the end (the statement is then reset, so it holds no
    // read lock).
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Ends a run early, releasing what it holds.
    void Finish();

    std::int64_t Int(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    std::string Blob(int column) const;

private:
    sqlite3* Db;
    sqlite3_stmt* Statement = nullptr;
};
