/*
 * Measures how closely a speed limit is kept, by a copy job of our own and by pv -L on the same
 * source, one after the other at three limits. The job reports ticks of position and time, while
 * pv is watched from outside through the size of its target. Both give two figures: a mean that
 * leaves out the settling seconds, and the rate of the opening seconds, where a burst would show.
 */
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

struct BenchRate {
    double BytesPerSecond;
    double FirstSeconds; // the rate of the first three seconds, bytes a second
};

constexpr double FirstSpan = 3;

// The mean rate between the first tick at or after `settle` seconds and the last tick.
BenchRate JobRate(const BenchOptions& options, const std::string& source, const std::string& target,
                  std::int32_t limit) {
    const JobRun run = RunJob({source, target, 131072, limit, 5, double(options.LimitSeconds)});
    const TickSample* first = nullptr;
    const TickSample* opening = nullptr;
    for (const auto& tick : run.Ticks) {
        // The two samples are found separately, as the settling time may be shorter or longer than
        // the opening span. With ticks at 2.9, 3.1 and 5.0 s and a settling time of 5, opening is
        // the tick at 3.1 and first the one at 5.0.
        if (first == nullptr && tick.Seconds >= options.SettleSeconds) {
            first = &tick;
        }
        if (opening == nullptr && tick.Seconds >= FirstSpan) {
            opening = &tick;
        }
    }
    const TickSample& last = run.Ticks.back();
    // A run too short for both samples, or with a single tick after settling, gives no usable
    // span; its zeros are then printed as -100% off.
    if (first == nullptr || opening == nullptr || &last == first) {
        return {0, 0};
    }
    return {static_cast<double>(last.Position - first->Position) / (last.Seconds - first->Seconds),
            static_cast<double>(opening->Position) / opening->Seconds};
}

BenchRate PvRate(const BenchOptions& options, const std::string& source, const std::string& target,
                 std::int32_t limit) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pv = Spawn({"pv", "-q", "-L", std::to_string(limit), source}, target);
    // Each wait counts from start, so time spent sampling does not push later samples back; the
    // rates divide by the time really elapsed.
    std::this_thread::sleep_until(start + std::chrono::seconds(3));
    const double opening = static_cast<double>(FileSize(target)) / SecondsSince(start);
    std::this_thread::sleep_until(start + std::chrono::seconds(options.SettleSeconds));
    const std::int64_t firstBytes = FileSize(target);
    const double firstSeconds = SecondsSince(start);
    std::this_thread::sleep_until(start + std::chrono::seconds(options.LimitSeconds));
    const std::int64_t lastBytes = FileSize(target);
    const double lastSeconds = SecondsSince(start);
    ::kill(pv, SIGTERM);
    WaitForExit(pv);
    return {static_cast<double>(lastBytes - firstBytes) / (lastSeconds - firstSeconds), opening};
}

// Percent above or below the limit: 103424 B/s against 102400 gives +1.
double OffBy(BenchRate rate, std::int32_t limit) {
    return (rate.BytesPerSecond / limit - 1) * 100;
}

} // namespace

void RunLimitBench(const BenchOptions& options, const std::string& source) {
    std::printf("\n== speed limits, %d s each, mean over the last %d s ==\n", options.LimitSeconds,
                options.LimitSeconds - options.SettleSeconds);
    const std::string target = options.TargetDir + "/netcarry-bench-limit";
    for (const std::int32_t limit : {100 * 1024, 1000 * 1024, 10000 * 1024}) {
        const BenchRate job = JobRate(options, source, target, limit);
        std::filesystem::remove(target);
        const BenchRate pv = PvRate(options, source, target, limit);
        std::filesystem::remove(target);
        std::printf("  limit %8d B/s   job %10.0f B/s (%+.2f%%)   pv -L %10.0f B/s (%+.2f%%)\n",
                    limit, job.BytesPerSecond, OffBy(job, limit), pv.BytesPerSecond,
                    OffBy(pv, limit));
        std::printf("      first %.0f s:   job %5.1f%% of the limit   pv -L %5.1f%%\n", FirstSpan,
                    job.FirstSeconds / limit * 100, pv.FirstSeconds / limit * 100);
    }
}
