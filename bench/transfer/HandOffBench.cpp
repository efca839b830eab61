// handoff_bench: whether the worker's wait in the hand-off (SyncMailbox) pays for its polling.
//
// Side by side in one run: one call from the worker to the UI thread and back through the mailbox
// and through two reference hand-offs (the mailbox's former poll-and-yield wait and a plain
// condition variable); what a block's notification costs the worker (none, posted as the job's
// progress is, or waited for as it once was); and real jobs that copy many small blocks and many
// small files, where the worker waits for the UI thread most often.

#include "BenchJob.h"
#include "BenchLoop.h"
#include "BenchTools.h"
#include "ReferenceHandOffs.h"
#include "platform/Thread.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::microseconds;

double ThreadCpuMicros() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A worker that runs `body` and then tells the bench loop it is done.
class BenchWorker final : public TThread {
public:
    using Body = std::function<void(BenchWorker&)>;

    // Runs `body` on a worker while the calling thread serves it as the UI thread.
    static void Run(Body body) {
        BenchLoop loop;
        bool done = false;
        std::shared_ptr<BenchWorker> worker(new BenchWorker(std::move(body), done));
        Start(worker);
        loop.Run([&] { return done; }, [] {}, std::chrono::milliseconds(1000));
        worker->WaitFor();
    }

    void Sync(const std::function<void()>& call) { Synchronize(call); }
    void Notify() { Post(); }

private:
    BenchWorker(Body body, bool& done) : Work(std::move(body)), Done(done) {
        SetPosted([] {});
    }
    void Execute() override {
        Work(*this);
        Synchronize([this] { Done = true; });
    }

    const Body Work;
    bool& Done;
};

struct RoundTrips {
    std::vector<double> Micros;
    double CpuMicrosPerCall = 0; // the worker's own processor time
};

using Caller = std::function<void(BenchWorker&, const std::function<void()>&)>;

RoundTrips TimeRoundTrips(int count, microseconds pause, const Caller& call) {
    RoundTrips trips;
    BenchWorker::Run([&](BenchWorker& worker) {
        trips.Micros.reserve(static_cast<std::size_t>(count));
        double cpu = 0;
        for (int i = 0; i < count; ++i) {
            if (pause.count() > 0) {
                std::this_thread::sleep_for(pause);
            }
            const double cpuStart = ThreadCpuMicros();
            const auto start = std::chrono::steady_clock::now();
            call(worker, [] {});
            trips.Micros.push_back(SecondsSince(start) * 1e6);
            cpu += ThreadCpuMicros() - cpuStart;
        }
        trips.CpuMicrosPerCall = cpu / count;
    });
    return trips;
}

void RunRoundTrips(int count) {
    const Caller mailbox = [](BenchWorker& worker, const std::function<void()>& call) {
        worker.Sync(call);
    };
    ReferenceHandOff polling(ReferenceHandOff::Wait::PollAndYield);
    ReferenceHandOff sleeping(ReferenceHandOff::Wait::ConditionVariable);
    const struct {
        const char* Name;
        Caller Call;
    } ways[] = {{"the mailbox", mailbox},
                {"poll-and-yield 50 us, then sleep",
                 [&](BenchWorker&, const std::function<void()>& call) { polling.Send(call); }},
                {"condition variable",
                 [&](BenchWorker&, const std::function<void()>& call) { sleeping.Send(call); }}};
    std::printf("\n== one call from the worker to the UI thread and back, %d calls each, taken in"
                " turns ==\n",
                count);
    constexpr int turns = 10; // the machine's load changes less within a turn than over a series
    for (const auto pause : {microseconds(500), microseconds(0)}) {
        std::printf("%s\n", pause.count() > 0 ? "UI thread asleep before each call (500 us apart)"
                                              : "calls back to back");
        RoundTrips all[std::size(ways)];
        for (int turn = 0; turn < turns; ++turn) {
            for (std::size_t way = 0; way < std::size(ways); ++way) {
                const RoundTrips trips = TimeRoundTrips(count / turns, pause, ways[way].Call);
                all[way].Micros.insert(all[way].Micros.end(), trips.Micros.begin(),
                                       trips.Micros.end());
                all[way].CpuMicrosPerCall += trips.CpuMicrosPerCall / turns;
            }
        }
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            std::printf("  %-34s median %6.1f us   p90 %6.1f us   worker cpu %5.1f us/call\n",
                        ways[way].Name, Percentile(all[way].Micros, 0.5),
                        Percentile(all[way].Micros, 0.9), all[way].CpuMicrosPerCall);
        }
    }
}

// The worker's time per block of `blockBytes` copied in memory, with the notification `notify`
// after each block.
double NanosPerBlock(int blocks, std::size_t blockBytes,
                     const std::function<void(BenchWorker&)>& notify) {
    double seconds = 0;
    BenchWorker::Run([&](BenchWorker& worker) {
        std::vector<char> from(blockBytes, 'x');
        std::vector<char> to(blockBytes);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i) {
            std::memcpy(to.data(), from.data(), blockBytes);
            notify(worker);
        }
        seconds = SecondsSince(start);
    });
    return seconds * 1e9 / blocks;
}

void RunBlockNotifications(int blocks) {
    constexpr std::size_t blockBytes = 4096;
    std::printf("\n== a block's notification, %d blocks of %zu bytes copied in memory ==\n", blocks,
                blockBytes);
    const double none = NanosPerBlock(blocks, blockBytes, [](BenchWorker&) {});
    const double posted = NanosPerBlock(blocks, blockBytes, [](BenchWorker& w) { w.Notify(); });
    const double waited = NanosPerBlock(blocks, blockBytes, [](BenchWorker& w) { w.Sync([] {}); });
    std::printf("  no notification                  %8.0f ns/block\n", none);
    std::printf("  posted (the job's progress)      %8.0f ns/block   +%.0f ns\n", posted,
                posted - none);
    std::printf("  waited for (through the mailbox) %8.0f ns/block   +%.0f ns\n", waited,
                waited - none);
}

void RunJobs(const std::string& dir, int smallFiles) {
    const std::string source = dir + "/netcarry-handoff-source-" + std::to_string(::getpid());
    const std::string target = dir + "/netcarry-handoff-target-" + std::to_string(::getpid());
    constexpr std::int64_t size = 64 << 20;
    constexpr std::int32_t smallBlock = 4096;
    MakeDataFile(source, size);
    ReadThrough(source);
    std::printf("\n== real jobs: %lld MiB in blocks of %d bytes; %d files of 16 KiB ==\n",
                static_cast<long long>(size >> 20), smallBlock, smallFiles);
    for (const bool waitForProgress : {false, true}) {
        std::filesystem::remove(target);
        JobSpec spec{source, target, smallBlock};
        spec.WaitForProgress = waitForProgress;
        const JobRun run = RunJob(spec);
        std::printf("  progress %-10s %7.0f MiB/s   %5.2f us/block%s\n",
                    waitForProgress ? "waited" : "posted", MiBPerSecond(size, run.Seconds),
                    run.Seconds * 1e6 / static_cast<double>(size / smallBlock),
                    run.Outcome == TransferOutcome::Completed ? "" : "   (DID NOT COMPLETE)");
    }
    std::filesystem::remove(target);
    MakeDataFile(source, 16 << 10);
    ReadThrough(source);
    const auto start = std::chrono::steady_clock::now();
    bool whole = true;
    for (int i = 0; i < smallFiles; ++i) {
        std::filesystem::remove(target);
        whole = whole && RunJob({source, target}).Outcome == TransferOutcome::Completed;
    }
    const double seconds = SecondsSince(start);
    std::printf("  one job per file        %7.0f files/s   %5.1f us/file%s\n", smallFiles / seconds,
                seconds * 1e6 / smallFiles, whole ? "" : "   (A JOB DID NOT COMPLETE)");
    std::filesystem::remove(target);
    std::filesystem::remove(source);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int roundTrips = 5000;
    // tmpfs by default: the job syncs its target at the end, and a busy disk would hide the rest.
    std::string dir = std::filesystem::is_directory("/dev/shm")
                          ? std::string("/dev/shm")
                          : std::filesystem::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--round-trips") == 0) {
            roundTrips = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = argv[i + 1];
        }
    }
    if (argc % 2 == 0) {
        std::printf("usage: %s [--round-trips N] [--dir PATH]\n"
                    "defaults: 5000 round trips, the jobs' files in /dev/shm\n",
                    argv[0]);
        return 2;
    }
    try {
        RunRoundTrips(roundTrips);
        RunBlockNotifications(200000);
        RunJobs(dir, 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "handoff_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
