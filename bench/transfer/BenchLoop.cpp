#include "BenchLoop.h"

#include "platform/UiWaker.h"

TBenchLoop::TBenchLoop() {
    SetUiWaker([this](std::function<void()> serve) {
        {
            std::lock_guard lock(Lock);
            Wakes.push_back(std::move(serve));
        }
        Woken.notify_one();
    });
}

TBenchLoop::~TBenchLoop() {
    SetUiWaker({});
}

void TBenchLoop::Run(const std::function<bool()>& done, const std::function<void()>& tick,
                     std::chrono::milliseconds interval) {
    using TClock = std::chrono::steady_clock;
    auto nextTick = TClock::now() + interval;
    while (!done()) {
        std::function<void()> wake;
        {
            std::unique_lock lock(Lock);
            Woken.wait_until(lock, nextTick, [&] { return !Wakes.empty(); });
            if (!Wakes.empty()) {
                wake = std::move(Wakes.front());
                Wakes.pop_front();
            }
        }
        if (wake) {
            wake();
        }
        if (TClock::now() >= nextTick) {
            tick();
            nextTick += interval;
        }
    }
}
