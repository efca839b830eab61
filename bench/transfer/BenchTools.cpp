/*
 * Provides the benchmarks' measuring tools: elapsed time and rates, generated source files,
 * reference copies and peak memory readings. The reference copies run either in this process or as
 * cat and cp child processes, and are timed from opening or starting to closing or exit. A file
 * that cannot be opened or written, or a program that cannot be started, raises
 * std::runtime_error.
 */
#include "BenchTools.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t CopyBlock = 1 << 20;

// The pointer closes the file through fclose, also when a caller throws halfway. Callers need no
// null check, as a failed open throws here.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> OpenFile(const std::string& path,
                                                         const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    return {file, &std::fclose};
}

} // namespace

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A time of zero gives a rate of 0 instead of a division by zero. 2,097,152 bytes in 0.5 s give 4
// MiB/s.
double MiBPerSecond(std::int64_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / (1 << 20) / seconds : 0;
}

void MakeDataFile(const std::string& path, std::int64_t size) {
    auto file = OpenFile(path, "wb");
    std::vector<std::uint64_t> block(CopyBlock / sizeof(std::uint64_t));
    // The fixed seed yields the same bytes in every run, which keeps runs comparable.
    std::mt19937_64 random(20240601);
    for (std::int64_t written = 0; written < size;) {
        // Refilled for each chunk, or the file would repeat itself every 1 MiB.
        for (auto& word : block) {
            word = random();
        }
        const auto chunk =
            static_cast<std::size_t>(std::min<std::int64_t>(CopyBlock, size - written));
        if (std::fwrite(block.data(), 1, chunk, file.get()) != chunk) {
            throw std::runtime_error("cannot write " + path);
        }
        written += static_cast<std::int64_t>(chunk);
    }
    // Written back before anything is timed: writeback in the background would slow the first run.
    if (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

void ReadThrough(const std::string& path) {
    auto file = OpenFile(path, "rb");
    std::vector<char> block(CopyBlock);
    while (std::fread(block.data(), 1, block.size(), file.get()) > 0) {
    }
}

// A file that cannot be examined also gives 0, so a missing file looks like an empty one.
std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

double PlainCopySeconds(const std::string& source, const std::string& target) {
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block closes both files before the time is taken, so the flush of buffered
        // data in fclose is counted.
        auto in = OpenFile(source, "rb");
        auto out = OpenFile(target, "wb");
        std::vector<char> block(CopyBlock);
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in.get())) > 0;) {
            if (std::fwrite(block.data(), 1, n, out.get()) != n) {
                throw std::runtime_error("cannot write " + target);
            }
        }
    }
    return SecondsSince(start);
}

// The list needs at least the program's name, which is looked up in PATH. The child opens the
// output as its own descriptor 1, leaving this process's standard output alone.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // These pointers lead into the caller's strings, which have to stay alive until
        // posix_spawnp returns.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Released before the check, so the throwing path does not leak it.
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + arguments.front());
    }
    return pid;
}

void WaitForExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
}

double CatCopySeconds(const std::string& source, const std::string& target) {
    const auto start = std::chrono::steady_clock::now();
    WaitForExit(Spawn({"cat", source}, target));
    return SecondsSince(start);
}

double CpCopySeconds(const std::string& source, const std::string& target) {
    const auto start = std::chrono::steady_clock::now();
    // cp writes the target itself, unlike cat, whose standard output is the target.
    WaitForExit(Spawn({"cp", source, target}, "/dev/null"));
    return SecondsSince(start);
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of the label; stol passes over the blanks and stops at the
            // unit, so "VmHWM:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Takes a copy, so sorting leaves the caller's order alone. The fraction lies between 0 and 1 and
// the index is cut down: for ten values 0.9 gives 8.1, hence the ninth smallest.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}
