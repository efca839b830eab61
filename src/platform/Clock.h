#pragma once

#include <cstdint>

// A monotonic millisecond clock and a sleep. The clock is never set back, so a change of the
// system time cannot stretch or cut a pacing delay.
std::int64_t MonotonicMs();
void SleepMs(std::int64_t milliseconds);

// The clock and the sleep as one object, so that the transfer engine's tests can drive its pacing
// without waiting for wall-clock time.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void SleepMs(std::int64_t milliseconds) = 0;
};

// The real clock; one object for the whole program, safe to use from any thread.
TimeSource& SystemClock();
