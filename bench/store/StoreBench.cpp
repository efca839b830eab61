// Times the store in the queue's layout: three text values per entry in one key, a whole save in
// one transaction (the deletion pass, then every entry written), and a load that tests and reads
// entry by entry until the first missing one.
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/RegistryTransaction.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* QueueKey = "\\Software\\Quellvane\\Netcarry\\File Queue";

// A row has no number of its own: its place in the vector becomes the suffix of its value names,
// so the fourth row is stored as InFile3, OutFile3 and SizeFile3.
struct Entry {
    std::string InFile;
    std::string OutFile;
    std::string SizeFile;
};

// Both paths carry the row number and stay unique, while the sizes repeat after 300 rows: row 301
// gets 700 + 1, the same as row 1. Neighbouring rows still differ in all three values, which the
// shifted save in main needs.
std::vector<Entry> MakeQueue(int count) {
    std::vector<Entry> queue;
    for (int n = 0; n < count; ++n) {
        const std::string name = "/film-" + std::to_string(n) + ".mkv";
        queue.push_back(Entry{"/mnt/server/share/Видео/сериал" + name, "/home/user/Загрузки" + name,
                              std::to_string(700 + n % 300) + "Мб"});
    }
    return queue;
}

void SaveQueue(TRegistry& registry, const std::vector<Entry>& queue) {
    // No commit is called below: the transaction ends with this object's scope, so it has to
    // outlive the last write.
    RegistryTransaction group(registry);
    registry.OpenKey(QueueKey, true);
    // The number of rows left by an earlier save is not known, so the pass counts up until a
    // number has none of the three values. A row with one or two of them still counts and is
    // cleared.
    for (int n = 0;; ++n) {
        const std::string index = std::to_string(n);
        if (!registry.ValueExists("InFile" + index) && !registry.ValueExists("OutFile" + index) &&
            !registry.ValueExists("SizeFile" + index)) {
            break;
        }
        registry.DeleteValue("InFile" + index);
        registry.DeleteValue("OutFile" + index);
        registry.DeleteValue("SizeFile" + index);
    }
    // Numbers run from 0 without a gap, which both the pass above and LoadQueue rely on to find
    // the end.
    for (size_t n = 0; n < queue.size(); ++n) {
        const std::string index = std::to_string(n);
        registry.WriteString("InFile" + index, queue[n].InFile);
        registry.WriteString("OutFile" + index, queue[n].OutFile);
        registry.WriteString("SizeFile" + index, queue[n].SizeFile);
    }
}

// Builds the rows so that their cost is timed, then returns just their count. A row counts when
// all three values exist: with InFile5 and OutFile5 but no SizeFile5 the result is 5.
size_t LoadQueue(TRegistry& registry) {
    std::vector<Entry> queue;
    registry.OpenKey(QueueKey, false);
    for (int n = 0;; ++n) {
        const std::string index = std::to_string(n);
        Entry entry;
        // The pointers lead into this pass's entry, so it may be moved into the queue only after
        // all three fields are read.
        for (auto [name, field] :
             {std::pair{"InFile", &entry.InFile}, std::pair{"OutFile", &entry.OutFile},
              std::pair{"SizeFile", &entry.SizeFile}}) {
            if (!registry.ValueExists(name + index)) {
                return queue.size();
            }
            *field = registry.ReadString(name + index);
        }
        queue.push_back(std::move(entry));
    }
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, double seconds) {
    std::printf("%-62s %9.1f ms\n", what, seconds * 1000);
}

} // namespace

int main() {
    TempDir dir;
    const std::string path = dir.File("registry.sqlite3");
    const std::vector<Entry> queue = MakeQueue(10000);
    std::printf("store benchmark: queue of %zu entries (%zu values), file %s\n", queue.size(),
                queue.size() * 3, path.c_str());

    {
        TRegistry registry(path);
        Report("save into an empty key (one transaction)",
               Seconds([&] { SaveQueue(registry, queue); }));
        // The deletion pass runs here too, so all 30,000 values are removed and written again with
        // the same text.
        Report("save again, every value unchanged", Seconds([&] { SaveQueue(registry, queue); }));
        // Row n now holds what row n + 1 held. Saving it clears rows 0 to 9999 and writes 0 to
        // 9998, so no stale last row remains.
        std::vector<Entry> shifted(queue.begin() + 1, queue.end());
        Report("save after the first row left (every value moves)",
               Seconds([&] { SaveQueue(registry, shifted); }));
        // Not timed: it puts all 10,000 rows back for the loads below.
        SaveQueue(registry, queue);
    }
    size_t loaded = 0;
    {
        // A pointer lets the constructor run inside the timed call while the object lives on for
        // the loads.
        std::unique_ptr<TRegistry> opened;
        Report("open the store (its integrity check included)",
               Seconds([&] { opened = std::make_unique<TRegistry>(path); }));
        TRegistry& registry = *opened;
        Report("load by a fresh connection, each operation on its own",
               Seconds([&] { loaded = LoadQueue(registry); }));
        Report("load again by the same connection, each on its own",
               Seconds([&] { loaded = LoadQueue(registry); }));
        Report("load again, inside one transaction", Seconds([&] {
                   // Created inside the timed function, so beginning and ending the transaction
                   // are part of the figure.
                   RegistryTransaction group(registry);
                   loaded = LoadQueue(registry);
               }));
        Report("load again, inside one read snapshot", Seconds([&] {
                   RegistrySnapshot snapshot(registry);
                   loaded = LoadQueue(registry);
               }));
        TRegistry other(path);
        other.OpenKey(QueueKey, true);
        // LoadQueue does not ask for this name, so the row count stays the same although the key
        // has changed.
        other.WriteString("Other", "x");
        Report("load in one transaction after another copy wrote (re-read)", Seconds([&] {
                   RegistryTransaction group(registry);
                   loaded = LoadQueue(registry);
               }));
    }
    std::printf("%-62s %9zu\n", "entries loaded", loaded);

    {
        TRegistry registry(path);
        registry.OpenKey("\\Software\\Quellvane\\Netcarry", true);
        constexpr int rounds = 200;
        const double total = Seconds([&] {
            // Each round writes a number different from the one before, so the value does change
            // every time.
            for (int n = 0; n < rounds; ++n) {
                RegistryTransaction group(registry);
                registry.WriteInteger("BlockSize", n);
            }
        });
        std::printf("%-62s %9.1f us\n", "one transaction with a single changed value (mean of 200)",
                    total / rounds * 1e6);
    }
    {
        // A separate file keeps the 10,000 rows saved above out of this measurement.
        TRegistry registry(dir.File("adding.sqlite3"));
        std::vector<Entry> growing;
        const double total = Seconds([&] {
            // The work grows with the square of the count: pass n clears n rows and writes n + 1,
            // which adds up to 500,500 rows written.
            for (size_t n = 0; n < 1000; ++n) {
                growing.push_back(queue[n]);
                SaveQueue(registry, growing);
            }
        });
        Report("1,000 files added one by one, a whole save after each", total);
    }
    std::printf("%-62s %9.1f KiB\n", "file size with 10,000 entries",
                double(std::filesystem::file_size(path)) / 1024);
    return 0;
}
