/*
 * Takes an exclusive flock on a file named after the store and keeps it for as long as the object
 * lives. Take makes the folder first, then opens and locks the file. The open descriptor is the
 * lock: a move hands it on, and destroying or overwriting the object closes it.
 */
#include "platform/registry/StoreLock.h"

#include "platform/registry/StoreFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

StoreLock StoreLock::Take(const std::string& storePath) {
    StoreLock lock;
    const std::string path = LockPath(storePath);
    // The early returns set no state: a new StoreLock is already Failed, and the step that went
    // wrong fills in the reason.
    if (!MakeStoreFolder(std::filesystem::path(storePath).parent_path(), lock.Reason)) {
        return lock;
    }
    // Close-on-exec, so that a program started from here does not hold the queue after our end.
    lock.Descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock.Descriptor < 0) {
        lock.Reason = "cannot open the lock file '" + path + "': " + std::strerror(errno);
        return lock;
    }
    int locked = 0;
    do {
        locked = ::flock(lock.Descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        lock.Current = State::Held;
        return lock;
    }
    // Another holder is an expected outcome, so Reason stays empty. errno is read before the close
    // below, which may change it.
    if (errno == EWOULDBLOCK) {
        lock.Current = State::HeldElsewhere;
    } else {
        lock.Reason = "cannot lock '" + path + "': " + std::strerror(errno);
    }
    ::close(std::exchange(lock.Descriptor, -1));
    return lock;
}

std::string StoreLock::LockPath(const std::string& storePath) {
    return storePath + ".lock";
}

StoreLock::~StoreLock() {
    if (Descriptor >= 0) {
        ::close(Descriptor); // lets the lock go
    }
}

// The source is left with -1, so its destructor closes nothing and the lock outlives the move.
StoreLock::StoreLock(StoreLock&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)),
      Current(std::exchange(other.Current, State::Failed)), Reason(std::move(other.Reason)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        if (Descriptor >= 0) {
            ::close(Descriptor);
        }
        Descriptor = std::exchange(other.Descriptor, -1);
        Current = std::exchange(other.Current, State::Failed);
        Reason = std::move(other.Reason);
    }
    return *this;
}
