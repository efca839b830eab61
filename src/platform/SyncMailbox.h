#pragma once

#include "platform/UiWaker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

// The hand-off between one worker and the user-interface thread: the worker posts one call at a
// time and waits until the UI thread has run it.
//
// The mailbox is shared (std::shared_ptr) by its thread object, the worker and every wake still
// queued in the UI's event loop, so a wake that arrives after the thread object is gone finds a
// live, empty mailbox. Create it with std::make_shared.
//
// The worker sleeps on the count of calls served (a futex, as a condition variable would) until
// its answer comes. It once polled the count, yielding, for 50 us first, which saved its own wake
// while every block's progress waited for the UI thread. Progress is posted now, and a job waits
// for the UI thread only at its start and its finish. handoff_bench, medians of eleven runs with
// the poll and without it in turns on a loaded 15-core virtual machine: a 64 MiB copy in 4 KiB
// blocks 620 MiB/s with it, 550 without (the same code runs per block; runs spread from 340 to
// 930); a job per 16 KiB file 0.9 ms with it, 0.6 ms without (0.1 to 5 ms); a posted progress
// 30-140 ns a block either way. Only a copy whose every block waits for the UI thread kept more
// with the poll (380 MiB/s against 310), and none does now. The UI thread does not linger after
// a call either.
//
// Besides the calls it waits for, the worker may post one fixed call (SetPosted) that it does not
// wait for: posts coalesce until the UI thread runs it, and a posted call is always run before the
// next call that the worker waits for, so it can never arrive after the worker's last word.
//
// The UI thread may abandon the mailbox: from then on nothing of this worker runs on the UI
// thread, and the worker's sends return at once.
class SyncMailbox final : public std::enable_shared_from_this<SyncMailbox> {
public:
    using Call = std::function<void()>;

    explicit SyncMailbox(UiWaker waker);
    SyncMailbox(const SyncMailbox&) = delete;
    SyncMailbox& operator=(const SyncMailbox&) = delete;

    // Set before the worker starts: the call that Post() asks for.
    void SetPosted(Call call);

    // Worker side. Queues `call`, wakes the UI thread if it is not looking, and returns once the
    // UI thread has run it; an exception thrown by `call` is rethrown here. One worker only.
    // Returns at once, without running it, once the mailbox is abandoned.
    void Send(const Call& call);
    // Asks for the posted call without waiting for it; posts that find it still queued are one.
    void Post();
    // The worker's last act: nothing is sent after it.
    void MarkEnded();

    // UI side. Runs the queued call, if any. This is what the waker's `serve` calls; an event loop
    // may also call it directly.
    void ServePending();
    // Runs this mailbox's calls as they come, and nothing else, until the worker has ended or
    // the deadline has passed; answers whether the worker has ended. Throws std::logic_error when
    // called from inside one of this mailbox's calls: the worker is waiting for that very call to
    // return and would never end.
    //
    // A wait that runs out is followed by Abandon() (or by another wait): the worker still runs,
    // and nobody else knows when it will send again. A call it sent as the wait ran out is handed
    // to the event loop through a wake, so that it never waits for a wait that does not come.
    bool WaitForEnd(std::chrono::steady_clock::time_point deadline);
    bool WaitForEnd();
    // Drops whatever is queued and everything the worker sends or posts from now on.
    void Abandon();
    bool Ended() const;

private:
    bool ServeOne();
    void ServePosted();
    void RequestService();
    void WakeOnce();
    void Wake();
    void AwaitAnswer();
    void NotifyListener();

    const UiWaker Waker;
    std::atomic<const Call*> Pending{nullptr};
    std::exception_ptr Failure;           // written by the UI before Served moves on
    std::atomic<std::uint32_t> Served{0}; // calls run so far; the worker waits on it
    std::uint32_t Sent = 0;               // calls sent so far; the worker's own count
    Call PostedCall;                      // set before the worker starts, then only read
    std::atomic<bool> Posted{false};      // the posted call is asked for and has not yet run
    std::atomic<bool> Abandoned{false};
    std::mutex ListenLock; // with ListenWake: the UI waiting in WaitForEnd
    std::condition_variable ListenWake;
    std::atomic<int> Listeners{0};       // the UI waits in WaitForEnd: no wake needed
    std::atomic<bool> WakeQueued{false}; // a wake is in the event loop and not yet run
    std::atomic<bool> Serving{false};    // the UI thread is inside one of our calls
    std::atomic<bool> WorkerEnded{false};
};
