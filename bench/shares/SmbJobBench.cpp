// A transfer job copying smb://SERVER/public/FILE, as the window runs one, for the shares bench:
// it runs beside its smbd and the relay, and adds "D<TAB>column<TAB>MB/s" lines to
// NETCARRY_BENCH_RESULTS. Once without a limit, once held to a limit for a few seconds.
#include "BenchJob.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int32_t LimitBytes = 8 * 1024 * 1024; // 8192 KB/s, 8.39 MB/s

std::string Figure(const JobRun& run, bool completed) {
    if (completed ? run.Outcome != TransferOutcome::Completed : run.Bytes <= 0) {
        return "failed";
    }
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", static_cast<double>(run.Bytes) / 1e6 / run.Seconds);
    return figure;
}

} // namespace

int main() {
    const char* server = std::getenv("NETCARRY_BENCH_SERVER");
    const char* name = std::getenv("NETCARRY_BENCH_FILE");
    const char* delay = std::getenv("NETCARRY_BENCH_DELAY");
    const char* results = std::getenv("NETCARRY_BENCH_RESULTS");
    if (server == nullptr || name == nullptr || delay == nullptr || results == nullptr) {
        std::fprintf(stderr, "smb_job_bench runs inside bench/shares/SharesBench.sh\n");
        return 0;
    }
    char folder[] = "/tmp/netcarry-smb-job-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return 0;
    }
    const std::string target = std::string(folder) + "/copy.bin";
    JobSpec spec;
    spec.Source = std::string("smb://") + server + "/public/" + name;
    spec.Target = target;
    spec.BlockSize = 1024 * 1024;
    std::ofstream out(results, std::ios::app);
    out << delay << "\tNetcarry smb://\t" << Figure(RunJob(spec), true) << '\n';
    out.flush();
    ::unlink(target.c_str());
    if (std::getenv("NETCARRY_BENCH_NOLIMIT") != nullptr) {
        ::rmdir(folder);
        return 0;
    }

    spec.SpeedLimit = LimitBytes;
    spec.StopAfterSeconds = 8;
    out << delay << "\tNetcarry, limit 8.4\t" << Figure(RunJob(spec), false) << '\n';
    ::unlink(target.c_str());
    ::rmdir(folder);
    return 0;
}
