#pragma once

class TRegistry;

// A group of store operations that reaches the file as one: nothing of it before the scope ends,
// all of it then. It commits when the scope ends, also when an error ends it, so what was done
// before the error stays done; a crash or a kill in the middle leaves the store as it was before
// the group. Groups nest: an inner one joins the outer.
//
// A commit that fails raises RegistryError from the destructor (naming the value it was writing)
// unless the scope is already being left by an error; then the store keeps its state from before
// the group and the first error goes on.
class RegistryTransaction final {
public:
    explicit RegistryTransaction(TRegistry& registry);
    ~RegistryTransaction() noexcept(false);
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // Ends the group now; for callers that want the commit's error at a chosen point.
    void Commit();

private:
    TRegistry& Registry;
    int UncaughtAtStart;
    bool Ended = false;
};
