// The tool beside a running program that rewrites the queue.
#include "ToolFixture.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

const std::string QueueKey = "\\Software\\Quellvane\\Netcarry\\File Queue";

// A queue of `entries` entries as one save writes it, with the listing `list` gives of it.
std::string SaveQueue(TRegistry& registry, int entries) {
    RegistryTransaction group(registry);
    registry.OpenKey(QueueKey, true);
    for (const std::string& name : registry.GetValueNames()) {
        registry.DeleteValue(name);
    }
    std::set<std::string> lines;
    for (int n = 0; n < entries; ++n) {
        const std::string name = "InFile" + std::to_string(n);
        registry.WriteString(name, "/src/" + std::to_string(entries));
        lines.insert(name + "\tREG_SZ\t/src/" + std::to_string(entries) + "\n");
    }
    std::string listing;
    for (const std::string& line : lines) {
        listing += line;
    }
    return listing;
}

} // namespace

// The queue grows and shrinks while the tool lists it: each listing is one whole state.
TEST_F(ToolTest, ListSeesOneStateWhileAnotherCopySaves) {
    TRegistry writer(StorePath);
    const std::string longQueue = SaveQueue(writer, 40);
    const std::string shortQueue = SaveQueue(writer, 5);
    std::atomic<bool> stop = false;
    std::thread saves([&] {
        for (int round = 0; !stop; ++round) {
            SaveQueue(writer, round % 2 == 0 ? 40 : 5);
        }
    });
    std::vector<ToolRun> runs;
    for (int n = 0; n < 150; ++n) {
        runs.push_back(Run({"list", QueueKey}));
    }
    stop = true;
    saves.join();
    for (const ToolRun& run : runs) {
        ASSERT_EQ(run.Status, 0) << run.Err;
        ASSERT_TRUE(run.Out == longQueue || run.Out == shortQueue) << run.Out;
    }
}
