#pragma once

#include "transfer/TransferOutcome.h"

#include <cstdint>
#include <string>
#include <vector>

// One transfer job run the way the window runs it: the calling thread plays the UI thread, serves
// every notification, and once a second runs the tick's Exchange.
struct JobSpec {
    std::string Source;
    std::string Target;
    std::int32_t BlockSize = 131072;
    std::int32_t SpeedLimit = 0;
    std::int32_t Compensation = 5;
    double StopAfterSeconds = 0; // 0: run to the end
    bool Verify = false;
    bool WaitForProgress = false; // hold the worker in every progress notification
    bool KernelCopy = false;      // move the blocks inside the kernel whatever holds the source
};

struct TickSample {
    double Seconds;        // since the job was created
    std::int64_t Position; // bytes in place
};

struct JobRun {
    TransferOutcome Outcome = TransferOutcome::ReadError;
    double Seconds = 0;
    std::int64_t Bytes = 0;     // bytes the job copied (the last position it reported)
    std::int32_t BlockSize = 0; // what the window would save for the next job
    std::int32_t Compensation = 0;
    int CopyWay = 0;       // CopyWay
    int ReadsInFlight = 0; // at the end, on the way of pieces
    std::vector<TickSample> Ticks;
};

JobRun RunJob(const JobSpec& spec);
