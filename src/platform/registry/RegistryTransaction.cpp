/*
 * Opens a write group on construction and ends it once, through Commit or the destructor, which
 * reports whether an exception begun since construction is unwinding the scope.
 */
#include "platform/registry/RegistryTransaction.h"

#include "platform/registry/Registry.h"

#include <exception>

RegistryTransaction::RegistryTransaction(TRegistry& registry)
    : Registry(registry), UncaughtAtStart(std::uncaught_exceptions()) {
    Registry.BeginGroup(false);
}

RegistryTransaction::~RegistryTransaction() noexcept(false) {
    if (!Ended) {
        Ended = true;
        Registry.EndGroup(std::uncaught_exceptions() > UncaughtAtStart);
    }
}

void RegistryTransaction::Commit() {
    if (!Ended) {
        Ended = true;
        Registry.EndGroup(false);
    }
}
