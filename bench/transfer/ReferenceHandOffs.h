#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// Two hand-offs that differ from the worker's side of SyncMailbox only in how the worker waits
// for its answer, for the hand-off benchmark to hold beside it. The UI thread is woken the same
// way (the UI waker in force, once per call) and answers the same way.
//
// ReferenceHandOff::Wait::PollAndYield is the wait the mailbox had while progress still held the
// worker: it polls the answer, yielding the processor, for PollMicroseconds and only then sleeps.
// Wait::ConditionVariable sleeps on a condition variable at once.
class ReferenceHandOff final {
public:
    enum class Wait { PollAndYield, ConditionVariable };
    static constexpr int PollMicroseconds = 50;

    explicit ReferenceHandOff(Wait wait) : Way(wait) {}
    ReferenceHandOff(const ReferenceHandOff&) = delete;
    ReferenceHandOff& operator=(const ReferenceHandOff&) = delete;

    // On the worker: has the UI thread run `call` and returns once it has.
    void Send(const std::function<void()>& call);

private:
    void Serve();
    void AwaitAnswer();

    const Wait Way;
    const std::function<void()>* Pending = nullptr; // written before the wake, read by Serve
    std::uint32_t Sent = 0;
    std::atomic<std::uint32_t> Served{0};
    std::mutex AnswerLock; // with Answered: the condition variable's wait
    std::condition_variable Answered;
};
