#include "LimitBench.h"

#include "BenchJob.h"
#include "BenchTools.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

struct TRate {
    double BytesPerSecond;
};

// The mean rate between the first tick at or after `settle` seconds and the last tick.
TRate JobRate(const TBenchOptions& options, const std::string& source, const std::string& target,
              std::int32_t limit) {
    const TJobRun run = RunJob({source, target, 131072, limit, 5, double(options.LimitSeconds)});
    const TTickSample* first = nullptr;
    for (const auto& tick : run.Ticks) {
        if (first == nullptr && tick.Seconds >= options.SettleSeconds) {
            first = &tick;
        }
    }
    const TTickSample& last = run.Ticks.back();
    if (first == nullptr || &last == first) {
        return {0};
    }
    return {static_cast<double>(last.Position - first->Position) / (last.Seconds - first->Seconds)};
}

TRate PvRate(const TBenchOptions& options, const std::string& source, const std::string& target,
             std::int32_t limit) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pv = Spawn({"pv", "-q", "-L", std::to_string(limit), source}, target);
    std::this_thread::sleep_until(start + std::chrono::seconds(options.SettleSeconds));
    const std::int64_t firstBytes = FileSize(target);
    const double firstSeconds = SecondsSince(start);
    std::this_thread::sleep_until(start + std::chrono::seconds(options.LimitSeconds));
    const std::int64_t lastBytes = FileSize(target);
    const double lastSeconds = SecondsSince(start);
    ::kill(pv, SIGTERM);
    WaitForExit(pv);
    return {static_cast<double>(lastBytes - firstBytes) / (lastSeconds - firstSeconds)};
}

double OffBy(TRate rate, std::int32_t limit) {
    return (rate.BytesPerSecond / limit - 1) * 100;
}

} // namespace

void RunLimitBench(const TBenchOptions& options, const std::string& source) {
    std::printf("\n== speed limits, %d s each, mean over the last %d s ==\n", options.LimitSeconds,
                options.LimitSeconds - options.SettleSeconds);
    const std::string target = options.TargetDir + "/netcarry-bench-limit";
    for (const std::int32_t limit : {100 * 1024, 1024 * 1024, 10 * 1024 * 1024}) {
        const TRate job = JobRate(options, source, target, limit);
        std::filesystem::remove(target);
        const TRate pv = PvRate(options, source, target, limit);
        std::filesystem::remove(target);
        std::printf("  limit %8d B/s   job %10.0f B/s (%+.2f%%)   pv -L %10.0f B/s (%+.2f%%)\n",
                    limit, job.BytesPerSecond, OffBy(job, limit), pv.BytesPerSecond,
                    OffBy(pv, limit));
    }
}
