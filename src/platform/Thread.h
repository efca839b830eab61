#pragma once

#include "platform/SyncMailbox.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// A worker thread that reports to the user-interface thread (the thread that created it).
//
// A derived class is created through std::shared_ptr and started with Start(self) once it is
// completely set up. The worker holds a reference to its thread object until its body has
// returned, so whoever drops the last reference (the window after WaitFor, the window inside the
// worker's last synchronized call, or the worker itself) releases it safely; a release on the
// worker thread detaches the worker, which then only returns.
//
// Stopping: RequestStop() sets a flag that the body polls (StopRequested()); WaitFor() then runs
// this worker's synchronized calls, and nothing else, until the body has returned.
//
// Events: the UI thread learns of queued calls through the UI waker (platform/UiWaker.h) that was
// installed when the thread object was created; TSyncMailbox explains the hand-off.
class TThread : public std::enable_shared_from_this<TThread> {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    // Asks the worker to end; the flag only ever goes from clear to set.
    void RequestStop() noexcept { Stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return Stop.load(std::memory_order_relaxed); }

    // The worker's result code, set by the body. Read it in one of the worker's synchronized
    // calls or after WaitFor.
    std::int32_t Outcome() const noexcept { return OutcomeCode.load(std::memory_order_acquire); }

    // True once the body has returned.
    bool Finished() const noexcept { return Mailbox->Ended(); }

    // On the UI thread: runs this worker's synchronized calls as they come, and nothing else,
    // until the body has returned; then returns Outcome(). Returns at once for a finished worker.
    // Must not be called from inside one of this worker's own calls (std::logic_error). The calls
    // it runs may drop the caller's reference to this thread: it stays alive until WaitFor returns.
    std::int32_t WaitFor();

protected:
    TThread();

    // Starts the worker, which keeps `self` alive until Execute() has returned.
    static void Start(std::shared_ptr<TThread> self);

    // The worker's body. An exception that leaves it is dropped: report through the outcome.
    virtual void Execute() = 0;

    // Runs `call` on the UI thread and returns once it has run; an exception from `call` is
    // rethrown here. Called on the UI thread itself, it runs `call` directly.
    void Synchronize(const std::function<void()>& call);

    void SetOutcome(std::int32_t outcome) noexcept {
        OutcomeCode.store(outcome, std::memory_order_release);
    }

private:
    const std::thread::id UiThread;
    const std::shared_ptr<TSyncMailbox> Mailbox;
    std::atomic<bool> Stop{false};
    std::atomic<std::int32_t> OutcomeCode{0};
    std::thread Worker;
};
