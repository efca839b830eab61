#pragma once

#include <chrono>
#include <ctime>
#include <functional>

// Wall time and the calling thread's processor time of one piece of work; the second stays put
// when other work on the machine slows the first.
struct Timing {
    double Wall = 0;
    double Cpu = 0;
};

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline Timing Measure(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - cpuStart};
}
