// Reads a file through SmbFile in pieces of several sizes, and with two files (two contexts, two
// connections) on two threads reading alternate pieces, for the shares bench: it runs beside its
// smbd and the relay, and adds "D<TAB>column<TAB>MB/s" lines to NETCARRY_BENCH_RESULTS.
#include "platform/smb/SmbFile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;

// Reads every `stride`-th piece of `piece` bytes from `first` on; the bytes read, or -1.
std::int64_t ReadPieces(const SmbAddress& address, std::size_t piece, int first, int stride) {
    SmbFile file({.TimeoutMs = 20000});
    if (!file.Open(address)) {
        std::fprintf(stderr, "%s\n", file.LastError().Text.c_str());
        return -1;
    }
    std::vector<char> buffer(piece);
    std::int64_t total = 0;
    for (std::int64_t index = first;; index += stride) {
        const std::int64_t got =
            file.ReadAt(index * static_cast<std::int64_t>(piece), buffer.data(), piece);
        if (got < 0) {
            std::fprintf(stderr, "%s\n", file.LastError().Text.c_str());
            return -1;
        }
        total += got;
        if (got < static_cast<std::int64_t>(piece)) {
            return total;
        }
    }
}

// MB/s of reading the whole file with `readers` files at once, or -1 where one failed.
double Rate(const SmbAddress& address, std::size_t piece, int readers) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::int64_t> read(readers, 0);
    std::vector<std::thread> threads;
    for (int reader = 0; reader < readers; ++reader) {
        threads.emplace_back(
            [&, reader] { read[reader] = ReadPieces(address, piece, reader, readers); });
    }
    std::int64_t total = 0;
    for (int reader = 0; reader < readers; ++reader) {
        threads[reader].join();
        if (read[reader] < 0) {
            return -1;
        }
        total += read[reader];
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return static_cast<double>(total) / 1e6 / seconds.count();
}

} // namespace

int main() {
    const char* server = std::getenv("NETCARRY_BENCH_SERVER");
    const char* name = std::getenv("NETCARRY_BENCH_FILE");
    const char* delay = std::getenv("NETCARRY_BENCH_DELAY");
    const char* results = std::getenv("NETCARRY_BENCH_RESULTS");
    if (server == nullptr || name == nullptr || delay == nullptr || results == nullptr) {
        std::fprintf(stderr, "smb_read_bench runs inside bench/shares/SharesBench.sh\n");
        return 0;
    }
    SmbAddress address;
    address.Server = server;
    address.Share = "public";
    address.Path = name;
    struct Way {
        std::size_t Piece;
        int Readers;
        const char* Column;
    };
    const Way ways[] = {{1 * MiB, 1, "SmbFile 1 MiB"},
                        {8 * MiB, 1, "SmbFile 8 MiB"},
                        {16 * MiB, 1, "SmbFile 16 MiB"},
                        {32 * MiB, 1, "SmbFile 32 MiB"},
                        {16 * MiB, 2, "SmbFile 16 MiB x2"}};
    std::ofstream out(results, std::ios::app);
    for (const Way& way : ways) {
        const double rate = Rate(address, way.Piece, way.Readers);
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", rate);
        out << delay << '\t' << way.Column << '\t' << (rate < 0 ? "failed" : figure) << '\n';
        out.flush();
    }
    return 0;
}
