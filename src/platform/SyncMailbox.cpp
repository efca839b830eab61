#include "platform/SyncMailbox.h"

#include <stdexcept>
#include <utility>

namespace {

using SteadyTime = std::chrono::steady_clock;

} // namespace

SyncMailbox::SyncMailbox(UiWaker waker) : Waker(std::move(waker)) {}

void SyncMailbox::SetPosted(Call call) {
    PostedCall = std::move(call);
}

void SyncMailbox::Send(const Call& call) {
    if (Abandoned.load()) {
        return;
    }
    ++Sent;
    Pending.store(&call);
    // Sequentially consistent with Abandon's raising of its flag before it takes what is queued:
    // either Abandon finds this call and answers it, or this side sees the flag.
    if (Abandoned.load()) {
        if (Pending.exchange(nullptr) != nullptr) {
            Served.fetch_add(1, std::memory_order_release);
            return;
        }
    }
    RequestService();
    AwaitAnswer();
    if (Failure) {
        std::rethrow_exception(std::exchange(Failure, nullptr));
    }
}

void SyncMailbox::Post() {
    if (Abandoned.load() || Posted.exchange(true)) {
        return; // an earlier post has not been served yet: it will show the newest state
    }
    RequestService();
}

// Sequentially consistent with WaitForEnd's raising of Listeners and with ServePending's clearing
// of WakeQueued before it looks: the UI either finds the work or gets a wake.
void SyncMailbox::RequestService() {
    NotifyListener();
    if (Listeners.load() == 0) {
        WakeOnce();
    }
}

void SyncMailbox::WakeOnce() {
    if (!WakeQueued.exchange(true)) {
        Wake();
    }
}

void SyncMailbox::NotifyListener() {
    if (Listeners.load() != 0) {
        std::lock_guard lock(ListenLock);
        ListenWake.notify_all();
    }
}

void SyncMailbox::Wake() {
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

void SyncMailbox::AwaitAnswer() {
    for (auto seen = Served.load(std::memory_order_acquire); seen != Sent;
         seen = Served.load(std::memory_order_acquire)) {
        Served.wait(seen, std::memory_order_acquire);
    }
}

void SyncMailbox::MarkEnded() {
    WorkerEnded.store(true, std::memory_order_release);
    std::lock_guard lock(ListenLock);
    ListenWake.notify_all();
}

bool SyncMailbox::Ended() const {
    return WorkerEnded.load(std::memory_order_acquire);
}

void SyncMailbox::ServePosted() {
    if (!Posted.exchange(false)) {
        return;
    }
    Serving.store(true, std::memory_order_relaxed);
    try {
        PostedCall();
    } catch (...) {
        // Nobody waits for a posted call: what it throws is its own business.
    }
    Serving.store(false, std::memory_order_relaxed);
}

bool SyncMailbox::ServeOne() {
    const Call* call = Pending.exchange(nullptr);
    // Whatever the worker posted before it sent this call runs first.
    ServePosted();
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

void SyncMailbox::ServePending() {
    WakeQueued.store(false);
    if (Abandoned.load()) {
        return;
    }
    while (ServeOne()) {
    }
}

bool SyncMailbox::WaitForEnd() {
    return WaitForEnd(SteadyTime::time_point::max());
}

bool SyncMailbox::WaitForEnd(SteadyTime::time_point deadline) {
    if (Serving.load(std::memory_order_relaxed)) {
        throw std::logic_error("a worker cannot be waited for from inside one of its own calls");
    }
    if (Abandoned.load()) {
        return Ended();
    }
    Listeners.fetch_add(1);
    const auto work = [this] { return Pending.load() != nullptr || Posted.load() || Ended(); };
    for (;;) {
        if (ServeOne()) {
            continue;
        }
        if (Ended()) {
            break;
        }
        std::unique_lock lock(ListenLock);
        if (deadline == SteadyTime::time_point::max()) {
            ListenWake.wait(lock, work);
        } else if (!ListenWake.wait_until(lock, deadline, work)) {
            break;
        }
    }
    Listeners.fetch_sub(1);
    // A call or a post that came as the wait ran out saw a listener and asked for no wake; the
    // worker would wait for ever if the caller then went back to its event loop. Sequentially
    // consistent with RequestService: either the worker saw no listener and woke the UI itself,
    // or its work is visible here.
    if (Pending.load() != nullptr || Posted.load()) {
        WakeOnce();
    }
    return Ended();
}

void SyncMailbox::Abandon() {
    Abandoned.store(true);
    Posted.store(false);
    if (Pending.exchange(nullptr) != nullptr) {
        Served.fetch_add(1, std::memory_order_release);
        Served.notify_one();
    }
}
