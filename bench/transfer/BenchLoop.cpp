/*
 * Queues the functions handed to the UI waker and runs them, one per pass and mixed with a timed
 * tick, on the thread that calls Run.
 */
#include "BenchLoop.h"

#include "platform/UiWaker.h"

BenchLoop::BenchLoop() {
    SetUiWaker([this](std::function<void()> serve) {
        {
            std::lock_guard lock(Lock);
            Wakes.push_back(std::move(serve));
        }
        Woken.notify_one();
    });
}

BenchLoop::~BenchLoop() {
    SetUiWaker({});
}

void BenchLoop::Run(const std::function<bool()>& done, const std::function<void()>& tick,
                    std::chrono::milliseconds interval) {
    using TimeSource = std::chrono::steady_clock;
    auto nextTick = TimeSource::now() + interval;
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
            // Called without the lock, so a served function can queue another wake without a
            // deadlock.
            wake();
        }
        if (TimeSource::now() >= nextTick) {
            tick();
            // Counted from the due time, so a late tick does not shift the ones after it.
            nextTick += interval;
        }
    }
}
