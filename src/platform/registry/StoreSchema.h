#pragma once

#include "platform/registry/SqliteStatement.h"

struct sqlite3;

enum class StoreState { Empty, Ours, Foreign, Damaged };

// Reads what the file holds, writing nothing. Whether the file is ours is decided first, from its
// application id, so that a damaged database of another program counts as another program's.
// Throws SqliteFailure (SQLITE_NOTADB for a file that is not a database, SQLITE_CORRUPT for a
// damaged store).
StoreState InspectStore(sqlite3* db);

// Switches to the write-ahead log; makes the tables in an empty file.
void PrepareStore(sqlite3* db, StoreState state);
