#pragma once

#include <string>

// The store holds the queue, and the queue names files the program writes: a store that another
// user can change could make the program overwrite any of the user's files. So, as ssh checks
// ~/.ssh, the folder and the files must be the user's own and open to nobody else.

struct OwnershipCheck {
    bool Refused = false;
    std::string Reason; // names the folder or file; empty when the store may be used
};

// The store's folder, which exists: it (or the folder a symbolic link in its place leads to) must
// belong to the user; group and other permissions are taken away.
OwnershipCheck CheckStoreFolder(const std::string& folder);

// The store's file and its companions (the write-ahead log, the shared-memory index, a rollback
// journal) where they exist: each must be a regular file of the user's; group and other
// permissions are taken away.
OwnershipCheck CheckStoreFiles(const std::string& path);
