#pragma once

#include "platform/SyncMailbox.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// A worker thread that reports to the user-interface thread (the thread that created it).
//
// A derived class is created through std::shared_ptr and started with Start(self) once it is
// completely set up. Its body runs on one of the WorkerThreads (platform/WorkerThreads.h): the
// thread of an earlier worker that has ended, or a new one; never on a thread whose body still
// runs. The worker holds a reference to its thread object until its body has returned, so
// whoever drops the last reference (the window after WaitFor, the window inside the worker's last
// synchronized call, or the worker itself) releases it safely. Nothing joins the thread: the
// worker's end is its mailbox's.
//
// Stopping: RequestStop() sets a flag that the body polls (StopRequested()); WaitFor() then runs
// this worker's synchronized calls, and nothing else, until the body has returned. A worker that
// may hang (a read from a share that stopped answering) is waited for with a time limit; one
// that has not ended by then is let go (LetGo()): nothing of it reaches the UI thread any more,
// its thread is no other worker's until it returns, and the process may end while it still runs.
//
// Events: the UI thread learns of queued calls through the UI waker (platform/UiWaker.h) that was
// installed when the thread object was created; SyncMailbox explains the hand-off.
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

    // On the UI thread: as WaitFor(), but for at most `timeLimit`; answers whether the body has
    // returned (then Outcome() is final and the worker touches the thread object no more). The
    // calls it runs may drop the caller's reference, as with WaitFor().
    //
    // False means the worker still runs: follow it with LetGo(), or with another WaitFor, unless
    // the worker's last call has already run and it can send nothing more. A call the worker sent
    // just as the time ran out goes to the event loop, so it is not lost, but it then runs
    // whenever the loop comes to it, outside any wait.
    bool WaitFor(std::chrono::milliseconds timeLimit);

    // On the UI thread: lets the worker go. Its queued and later synchronized calls and posts are
    // dropped (a Synchronize returns at once without running), and the thread object may be
    // released whenever the caller likes; the worker keeps it alive until its body
    // returns. Finished() still tells when that has happened. Irrevocable.
    void LetGo();

protected:
    TThread();

    // Starts the worker, which keeps `self` alive until Execute() has returned.
    static void Start(std::shared_ptr<TThread> self);

    // The worker's body. An exception that leaves it is dropped: report through the outcome.
    virtual void Execute() = 0;

    // Runs `call` on the UI thread and returns once it has run; an exception from `call` is
    // rethrown here. Called on the UI thread itself, it runs `call` directly.
    void Synchronize(const std::function<void()>& call);

    // Set before Start: the call that Post() asks the UI thread to run.
    void SetPosted(std::function<void()> call);
    // Asks the UI thread to run the posted call soon, without waiting for it. Posts made before it
    // has run are one; it always runs before the next synchronized call. Called on the UI thread
    // itself, it runs the call directly.
    void Post();

    void SetOutcome(std::int32_t outcome) noexcept {
        OutcomeCode.store(outcome, std::memory_order_release);
    }

private:
    const std::thread::id UiThread;
    const std::shared_ptr<SyncMailbox> Mailbox;
    std::function<void()> PostedCall; // kept for a Post on the UI thread itself
    std::atomic<bool> Stop{false};
    std::atomic<std::int32_t> OutcomeCode{0};
};
