#pragma once

#include "platform/registry/SqliteStatement.h"

struct sqlite3;

// How long an operation waits for another copy of the program that holds the store's write
// lock (a save of a long queue takes milliseconds).
inline constexpr int StoreBusyTimeoutMs = 10000;

enum class StoreState { Empty, Ours, Foreign, Damaged };

// Reads what the file holds, writing nothing. Throws SqliteFailure (SQLITE_NOTADB for a file
// that is not a database, SQLITE_CORRUPT for a damaged one).
StoreState InspectStore(sqlite3* db);

// Switches to the write-ahead log; makes the tables in an empty file.
void PrepareStore(sqlite3* db, StoreState state);
