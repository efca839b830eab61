#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A clock whose sleep holds the worker until the test lets it out: a worker that hangs, as in a
// read from a share that stopped answering. Its time stands still, so a paced job sleeps after
// its first block and stays there.
class HeldClock final : public TimeSource {
public:
    std::int64_t NowMs() override { return 0; }
    void SleepMs(std::int64_t) override {
        std::unique_lock lock(Lock);
        Asleep = true;
        Changed.notify_all();
        Changed.wait(lock, [this] { return Released; });
    }
    // Waits until a worker sleeps; false when none did within a generous time.
    bool AwaitSleep() {
        std::unique_lock lock(Lock);
        return Changed.wait_for(lock, std::chrono::seconds(20), [this] { return Asleep; });
    }
    void Release() {
        std::lock_guard lock(Lock);
        Released = true;
        Changed.notify_all();
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Asleep = false;
    bool Released = false;
};
