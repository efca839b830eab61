#pragma once

class TRegistry;

// A group of reads that sees one state of the file, as a RegistryTransaction does, but neither
// waits for another copy's save nor holds one up: what another copy commits meanwhile is seen
// after the scope ends. A write inside it raises RegistryError. Inside a RegistryTransaction it
// joins that group.
class RegistrySnapshot final {
public:
    explicit RegistrySnapshot(TRegistry& registry);
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

private:
    TRegistry& Registry;
};
