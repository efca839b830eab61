/*
 * Compares the transfer job's speed with ordinary copies of the same file, and its speed with and
 * without verification. Every copy goes to the same target path, which is removed between copies,
 * and the highest rate of each kind is kept. The copy comparison is reported twice, and the second
 * report starts from the block size the first one returns, so their order matters.
 */
#include "CopyBench.h"

#include "BenchJob.h"
#include "BenchTools.h"
#include "transfer/BlockSize.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Each rate is a maximum of its own, so the two rates in a printed ratio may come from different
// repeats.
struct BestRound {
    double JobRate = 0;
    double PlainRate = 0;
    double CatRate = 0;
    double CpRate = 0;
    double WaitingRate = 0; // the job with every progress notification waited for
    int Way = 0;
    std::int32_t SettledBlock = 0; // where the meter took the block in the first job
    long PeakKiB = 0;
    // Starts true and is combined with each repeat's result, so one failed job marks the whole
    // round.
    bool Whole = true;
};

// Job, plain loop and cat, one after another, `repeats` times; the best rate of each counts, so
// that a moment of load from elsewhere on the machine does not decide the ratios.
BestRound CopyRound(const BenchOptions& options, const std::string& source,
                    std::int32_t blockSize) {
    const std::string target = options.TargetDir + "/netcarry-bench-target";
    const std::int64_t size = FileSize(source);
    BestRound best;
    for (int repeat = 0; repeat < options.Repeats; ++repeat) {
        // Every copy has to create its target anew; a file left by the one before would change the
        // work being timed.
        std::filesystem::remove(target);
        // The peak belongs to the whole process, so it is reset right before the job and read
        // right after it, ahead of the in-process plain copy.
        ResetPeakResident();
        const JobRun job = RunJob({source, target, blockSize, 0, 5, 0});
        best.PeakKiB = std::max(best.PeakKiB, PeakResidentKiB());
        // Compares the target's length, not its content, and has to run before the target is
        // removed.
        best.Whole =
            best.Whole && job.Outcome == TransferOutcome::Completed && FileSize(target) == size;
        // Every repeat starts from the same block size, so the first one stands for the round.
        if (repeat == 0) {
            best.SettledBlock = job.BlockSize;
            best.Way = job.CopyWay;
        }
        std::filesystem::remove(target);
        best.JobRate = std::max(best.JobRate, MiBPerSecond(size, job.Seconds));
        // The last two values turn verification off and waiting for each progress notification on.
        const JobRun waiting = RunJob({source, target, blockSize, 0, 5, 0, false, true});
        best.WaitingRate = std::max(best.WaitingRate, MiBPerSecond(size, waiting.Seconds));
        std::filesystem::remove(target);
        best.PlainRate =
            std::max(best.PlainRate, MiBPerSecond(size, PlainCopySeconds(source, target)));
        std::filesystem::remove(target);
        best.CatRate = std::max(best.CatRate, MiBPerSecond(size, CatCopySeconds(source, target)));
        std::filesystem::remove(target);
        best.CpRate = std::max(best.CpRate, MiBPerSecond(size, CpCopySeconds(source, target)));
        std::filesystem::remove(target);
    }
    return best;
}

std::int32_t Report(const BenchOptions& options, const std::string& source, std::int32_t blockSize,
                    int round) {
    const BestRound best = CopyRound(options, source, blockSize);
    std::printf("run %d, starting block %d bytes, best of %d%s\n", round, blockSize,
                options.Repeats, best.Whole ? "" : " (THE JOB DID NOT COPY THE WHOLE FILE)");
    // Indexed by the job's way number, so the names must keep the order of those numbers.
    static const char* const ways[] = {"undecided", "copy_file_range", "sendfile", "read/write"};
    std::printf("  job            %8.0f MiB/s   way %s, block the meter reached: %d bytes\n",
                best.JobRate, ways[best.Way], best.SettledBlock);
    std::printf("  job, waiting   %8.0f MiB/s   every progress notification held the worker\n",
                best.WaitingRate);
    std::printf("  plain 1 MiB    %8.0f MiB/s\n", best.PlainRate);
    std::printf("  cat            %8.0f MiB/s\n", best.CatRate);
    std::printf("  cp             %8.0f MiB/s\n", best.CpRate);
    // Above 1 the job was faster: 2000 against 1600 MiB/s prints 1.250.
    std::printf(
        "  job/plain %.3f   job/cat %.3f   job/cp %.3f   job peak resident memory %.1f MiB\n",
        best.JobRate / best.PlainRate, best.JobRate / best.CatRate, best.JobRate / best.CpRate,
        static_cast<double>(best.PeakKiB) / 1024);
    return best.SettledBlock;
}

} // namespace

void RunCopyBench(const BenchOptions& options, const std::string& source) {
    std::printf("\n== copy of %lld MiB, page-cached, from %s to %s ==\n",
                static_cast<long long>(FileSize(source) >> 20), source.c_str(),
                options.TargetDir.c_str());
    // A first job that ends before its first one-second tick hands back the starting block, and
    // then both runs start alike.
    const std::int32_t settled = Report(options, source, DefaultBlockSize, 1);
    Report(options, source, settled, 2);
}

void RunVerifyBench(const BenchOptions& options, const std::string& source) {
    std::printf("\n== verify: copy of %lld MiB to %s with and without reading it back ==\n",
                static_cast<long long>(FileSize(source) >> 20), options.TargetDir.c_str());
    const std::string target = options.TargetDir + "/netcarry-bench-target";
    const std::int64_t size = FileSize(source);
    double plain = 0;
    double verified = 0;
    bool whole = true;
    // The two kinds take turns, so a slow spell of the machine is less likely to hit just one of
    // them.
    for (int repeat = 0; repeat < options.Repeats; ++repeat) {
        std::filesystem::remove(target);
        const JobRun copy = RunJob({source, target, DefaultBlockSize, 0, 5, 0, false});
        std::filesystem::remove(target);
        const JobRun checked = RunJob({source, target, DefaultBlockSize, 0, 5, 0, true});
        std::filesystem::remove(target);
        whole = whole && copy.Outcome == TransferOutcome::Completed &&
                checked.Outcome == TransferOutcome::Completed;
        plain = std::max(plain, MiBPerSecond(size, copy.Seconds));
        verified = std::max(verified, MiBPerSecond(size, checked.Seconds));
    }
    std::printf("  copy           %8.0f MiB/s%s\n", plain, whole ? "" : " (A JOB FAILED)");
    // Time is the inverse of the rate, so plain / verified is the ratio of the times: 2000 and
    // 1000 MiB/s give 2 - 1 = 1.00, one extra copy's worth of time.
    std::printf("  copy + verify  %8.0f MiB/s   verify costs %.2f times the copy's time\n",
                verified, plain / verified - 1);
}
