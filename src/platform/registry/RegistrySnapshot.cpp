#include "platform/registry/RegistrySnapshot.h"

#include "platform/registry/Registry.h"

RegistrySnapshot::RegistrySnapshot(TRegistry& registry) : Registry(registry) {
    Registry.BeginGroup(true);
}

RegistrySnapshot::~RegistrySnapshot() {
    // Ending a read commits nothing, so it cannot fail; inside a write group the group's own end
    // reports its commit.
    Registry.EndGroup(true);
}
