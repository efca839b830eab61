// Copies one file with a transfer job, run as the window runs it, for the shares bench: the way
// the job chooses for the source's file system, or (--kernel) the kernel's copy that every source
// took before. Prints "MB/s<TAB>way<TAB>reads in flight" on one line, and with --limit the rate
// against the limit.
//
//   share_copy_bench SOURCE TARGET [--kernel] [--limit BYTES_PER_SECOND] [--seconds N]
#include "BenchJob.h"
#include "transfer/BlockCopier.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char* WayName(int way) {
    switch (static_cast<CopyWay>(way)) {
    case CopyWay::CopyFileRange:
        return "copy_file_range";
    case CopyWay::SendFile:
        return "sendfile";
    case CopyWay::ReadWrite:
        return "read/write";
    case CopyWay::Pieces:
        return "pieces";
    case CopyWay::Undecided:
        break;
    }
    return "-";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET [--kernel] [--limit B/S] [--seconds N]\n",
                     argv[0]);
        return 2;
    }
    JobSpec spec;
    spec.Source = argv[1];
    spec.Target = argv[2];
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kernel") == 0) {
            spec.KernelCopy = true;
        } else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            spec.SpeedLimit = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            spec.StopAfterSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "%s: unknown argument %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    // Each run copies from 0; only a regular file is ever removed (a target may be a device).
    const auto removeCopy = [&spec] {
        if (std::filesystem::is_regular_file(spec.Target)) {
            std::filesystem::remove(spec.Target);
        }
    };
    removeCopy();
    const JobRun run = RunJob(spec);
    removeCopy();
    const bool stopped = spec.StopAfterSeconds > 0 && run.Outcome == TransferOutcome::Paused;
    if (run.Outcome != TransferOutcome::Completed && !stopped) {
        std::fprintf(stderr, "%s: the copy ended with outcome %d\n", argv[0],
                     static_cast<int>(run.Outcome));
        return 1;
    }
    // A limit is held against the ticks after the first, as the limit benchmark does.
    double seconds = run.Seconds;
    std::int64_t bytes = run.Bytes;
    if (spec.SpeedLimit > 0 && run.Ticks.size() > 2) {
        seconds = run.Ticks.back().Seconds - run.Ticks.front().Seconds;
        bytes = run.Ticks.back().Position - run.Ticks.front().Position;
    }
    const double rate = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
    std::printf("%.1f\t%s\t%d", rate, WayName(run.CopyWay), run.ReadsInFlight);
    if (spec.SpeedLimit > 0) {
        std::printf("\t%.3f", rate * 1e6 / spec.SpeedLimit);
    }
    std::printf("\n");
    return 0;
}
