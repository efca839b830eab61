#pragma once

#include <string>

// Which process owns the stored queue: the one holding an exclusive flock on a file beside the
// store, for as long as it runs. The kernel lets the lock go when its process ends, whatever the
// way (kill -9 too), so a lock file left behind never blocks the next start. The lock says only
// who may write the queue; netcarry-reg and the settings' single values need none, since every
// operation on the store is a transaction of its own.
class StoreLock final {
public:
    enum class State {
        Held,          // this process owns the queue until the lock is destroyed
        HeldElsewhere, // another process holds it
        Failed,        // the lock file cannot be made or locked; see Failure()
    };

    // Tries once, without waiting. Makes the store's folder when it is missing.
    static StoreLock Take(const std::string& storePath);
    // The lock file of the store at `storePath`.
    static std::string LockPath(const std::string& storePath);

    StoreLock() = default;
    ~StoreLock();
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    State Status() const { return Current; }
    bool Held() const { return Current == State::Held; }
    // Why the lock could not be taken, naming the file; empty otherwise.
    const std::string& Failure() const { return Reason; }

private:
    int Descriptor = -1;
    State Current = State::Failed;
    std::string Reason;
};
