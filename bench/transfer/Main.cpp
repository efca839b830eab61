// transfer_bench: figures of the transfer engine (copy rate, hand-off, memory, speed limits).

#include "BenchOptions.h"
#include "BenchTools.h"
#include "CopyBench.h"
#include "LimitBench.h"
#include "RoundTripBench.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <unistd.h>

#ifdef NETCARRY_BENCH_QT
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures show as they come, also into a file
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, options)) {
        // Status 2 means the options were not accepted; a benchmark that throws ends with 1.
        return 2;
    }
#ifdef NETCARRY_BENCH_QT
    // Qt is shown the program's name alone, so it does not read the benchmark's options as its
    // own. QCoreApplication keeps a reference to qtArgc, which therefore has to outlive app.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
#endif
    // The process id keeps two runs in the same directory from sharing a source.
    const std::string source = options.Dir + "/netcarry-bench-source-" + std::to_string(::getpid());
    try {
        // The tmpfs and roundtrip runs do not use this file, so asking for them alone skips the
        // cost of making it.
        if (options.Wants("copy") || options.Wants("verify") || options.Wants("limits")) {
            std::printf("making a %lld MiB source in %s ...\n", options.SizeMiB,
                        options.Dir.c_str());
            std::fflush(stdout);
            // The shift turns MiB into bytes: 256 becomes 268435456.
            MakeDataFile(source, options.SizeMiB << 20);
            ReadThrough(source);
        }
        if (options.Wants("copy")) {
            RunCopyBench(options, source);
        }
        if (options.Wants("verify")) {
            RunVerifyBench(options, source);
        }
        if (options.Wants("tmpfs") && std::filesystem::is_directory("/dev/shm")) {
            const std::string onTmpfs =
                "/dev/shm/netcarry-bench-source-" + std::to_string(::getpid());
            MakeDataFile(onTmpfs, options.TmpfsSizeMiB << 20);
            RunCopyBench(options, onTmpfs);
            std::filesystem::remove(onTmpfs);
        }
        if (options.Wants("roundtrip")) {
            RunRoundTripBench(options);
        }
        if (options.Wants("limits")) {
            RunLimitBench(options, source);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "transfer_bench: %s\n", e.what());
        // Also reached when no source was made; removing a path that does not exist is no error.
        std::filesystem::remove(source);
        return 1;
    }
    std::filesystem::remove(source);
    return 0;
}
