/*
 * Runs a call on the UI thread and holds the worker until it is done: Send publishes the call and
 * counts it, the waker has Serve run it and count the answer, and AwaitAnswer waits until both
 * counts agree. Sent is not atomic, so one worker sends at a time.
 */
#include "ReferenceHandOffs.h"

#include "platform/UiWaker.h"

#include <thread>

void ReferenceHandOff::Send(const std::function<void()>& call) {
    Pending = &call;
    ++Sent;
    CurrentUiWaker()([this] { Serve(); });
    AwaitAnswer();
}

void ReferenceHandOff::Serve() {
    (*Pending)();
    if (Way == Wait::ConditionVariable) {
        {
            // Counting under the lock keeps the wake from being lost between the worker's test of
            // the count and its sleep.
            std::lock_guard lock(AnswerLock);
            Served.fetch_add(1, std::memory_order_release);
        }
        Answered.notify_one();
        return;
    }
    Served.fetch_add(1, std::memory_order_release);
    Served.notify_one();
}

void ReferenceHandOff::AwaitAnswer() {
    const auto answered = [this] { return Served.load(std::memory_order_acquire) == Sent; };
    if (Way == Wait::ConditionVariable) {
        std::unique_lock lock(AnswerLock);
        Answered.wait(lock, answered);
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(PollMicroseconds);
    while (!answered()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            for (auto seen = Served.load(std::memory_order_acquire); seen != Sent;
                 seen = Served.load(std::memory_order_acquire)) {
                Served.wait(seen, std::memory_order_acquire);
            }
            return;
        }
        std::this_thread::yield();
    }
}
