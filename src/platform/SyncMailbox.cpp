#include "platform/SyncMailbox.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using TSteadyClock = std::chrono::steady_clock;

} // namespace

TSyncMailbox::TSyncMailbox(TUiWaker waker) : Waker(std::move(waker)) {}

void TSyncMailbox::Send(const TCall& call) {
    ++Sent;
    Pending.store(&call);
    Signal.fetch_add(1);
    Signal.notify_all();
    // Sequentially consistent with WaitForEnd's raising of Listeners and with ServePending's
    // clearing of WakeQueued before it looks: the UI either finds the call or gets a wake.
    if (Listeners.load() == 0 && !WakeQueued.exchange(true)) {
        Wake();
    }
    AwaitAnswer();
    if (Failure) {
        std::rethrow_exception(std::exchange(Failure, nullptr));
    }
}

void TSyncMailbox::Wake() {
    if (!Waker) {
        WakeQueued.store(false);
        return;
    }
    auto self = shared_from_this();
    try {
        Waker([self] { self->ServePending(); });
    } catch (...) {
        WakeQueued.store(false); // the call stays queued: WaitFor or the next wake runs it
    }
}

void TSyncMailbox::AwaitAnswer() {
    const auto deadline = TSteadyClock::now() + std::chrono::microseconds(WorkerPollMicroseconds);
    while (Served.load(std::memory_order_acquire) != Sent) {
        if (TSteadyClock::now() >= deadline) {
            for (auto seen = Served.load(std::memory_order_acquire); seen != Sent;
                 seen = Served.load(std::memory_order_acquire)) {
                Served.wait(seen, std::memory_order_acquire);
            }
            return;
        }
        // Yield rather than spin: the UI thread may just have been woken on this very processor.
        std::this_thread::yield();
    }
}

void TSyncMailbox::MarkEnded() {
    WorkerEnded.store(true, std::memory_order_release);
    Signal.fetch_add(1);
    Signal.notify_all();
}

bool TSyncMailbox::Ended() const {
    return WorkerEnded.load(std::memory_order_acquire);
}

bool TSyncMailbox::ServeOne() {
    const TCall* call = Pending.exchange(nullptr);
    if (call == nullptr) {
        return false;
    }
    Serving.store(true, std::memory_order_relaxed);
    try {
        (*call)();
    } catch (...) {
        Failure = std::current_exception();
    }
    Serving.store(false, std::memory_order_relaxed);
    Served.fetch_add(1, std::memory_order_release);
    Served.notify_one();
    return true;
}

void TSyncMailbox::ServePending() {
    WakeQueued.store(false);
    while (ServeOne()) {
    }
}

void TSyncMailbox::WaitForEnd() {
    if (Serving.load(std::memory_order_relaxed)) {
        throw std::logic_error("a worker cannot be waited for from inside one of its own calls");
    }
    Listeners.fetch_add(1);
    for (;;) {
        const auto signal = Signal.load();
        if (ServeOne()) {
            continue;
        }
        if (Ended()) {
            break;
        }
        Signal.wait(signal);
    }
    Listeners.fetch_sub(1);
}
