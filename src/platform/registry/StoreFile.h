#pragma once

#include "platform/registry/StoreOptions.h"

#include <filesystem>
#include <string>

struct sqlite3;

// The outcome of opening the store's file.
struct OpenedStore {
    sqlite3* Db = nullptr; // none when the store could not be opened
    StoreStatus Status = StoreStatus::Unavailable;
    std::string Notice;  // set when a damaged file was moved aside and a new store made
    std::string Failure; // why there is no store
};

// Opens the store at path, making its folder (0700) and its file (0600) when they are missing.
// For the program's own store (options.OwnStore) the folder and the files must be the user's own
// (see StoreOwnership.h). A database of another program is left alone and the store stays
// closed. A file that is not a database, or a damaged store, is never written to: the program's
// own is renamed next to itself with a suffix naming the time and a new store is made in its
// place; a file the user named is refused.
OpenedStore OpenStoreFile(const std::string& path, const StoreOptions& options);

// Another connection to a store that OpenStoreFile opened: the file must be there, and it is
// neither checked nor moved again.
OpenedStore OpenStoreBeside(const std::string& path, const StoreOptions& options);

// Makes the folder and every missing folder above it, each readable by its owner only; false, with
// the reason in `failure`, when one cannot be made.
bool MakeStoreFolder(const std::filesystem::path& folder, std::string& failure);
