#pragma once

#include <string>

struct sqlite3;

// The outcome of opening the store's file.
struct OpenedStore {
    sqlite3* Db = nullptr; // none when the store could not be opened
    std::string Notice;    // set when a damaged file was moved aside and a new store made
    std::string Failure;   // why there is no store
};

// Opens the store at path, making its folder (0700) and its file (0600) when they are missing.
// A file that is not a database, or a damaged one, is never written to: it is renamed next to
// itself with a suffix naming the time, and a new store is made in its place. A database of
// another program is left alone and the store stays closed.
OpenedStore OpenStoreFile(const std::string& path);
