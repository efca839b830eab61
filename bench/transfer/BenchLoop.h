#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The benchmark's user-interface thread: the thread that runs Run() serves the wakes of the jobs
// it created and runs a tick at a fixed interval, as the window's event loop and Timer1 do. It
// installs itself as the UI waker for its lifetime.
class BenchLoop final {
public:
    BenchLoop();
    ~BenchLoop();
    BenchLoop(const BenchLoop&) = delete;
    BenchLoop& operator=(const BenchLoop&) = delete;

    // Serves wakes and runs `tick` every `interval` until `done()` answers true.
    void Run(const std::function<bool()>& done, const std::function<void()>& tick,
             std::chrono::milliseconds interval);

private:
    std::mutex Lock;
    std::condition_variable Woken;
    std::deque<std::function<void()>> Wakes;
};
