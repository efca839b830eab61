/*
 * Reads the steady clock and sleeps, both in milliseconds, and offers the pair as one shared
 * TimeSource object.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Zero or less returns at once, so callers may pass a delay that has already run out.
void SleepMs(std::int64_t milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

namespace {

class SystemTimeSource final : public TimeSource {
public:
    std::int64_t NowMs() override { return MonotonicMs(); }
    // The leading :: reaches the free function; without it this method would call itself.
    void SleepMs(std::int64_t milliseconds) override { ::SleepMs(milliseconds); }
};

} // namespace

TimeSource& SystemClock() {
    // Built on the first call, which C++ guarantees happens once even when threads race for it.
    static SystemTimeSource clock;
    return clock;
}
