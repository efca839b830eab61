#pragma once

#include <chrono>

// How a store is opened.
struct StoreOptions {
    // How long an operation waits for another copy of the program that holds the store's write
    // lock (a save of a long queue takes milliseconds); past it the operation fails.
    std::chrono::milliseconds BusyTimeout{10000};
    // The program's own store, whose queue names the files the program writes: its folder and
    // files must be the user's alone (closed to others where they are open, refused where another
    // user owns them), and a damaged file is moved aside and a new store made in its place.
    // A file the user names (netcarry-reg --file) is opened as the user keeps it and never moved:
    // one that is not a store is refused.
    bool OwnStore = true;
};

// Why a store is open or not.
enum class StoreStatus {
    Open,
    // It could not be opened or made (a folder that cannot be made, a file that cannot be written).
    Unavailable,
    // It must not be used: the folder or a file belongs to another user, the folder is a link into
    // another user's folder, or the file is not a store of this program (another program's
    // database; a damaged file that was not to be moved). Nothing was read from it or changed.
    Refused,
};
