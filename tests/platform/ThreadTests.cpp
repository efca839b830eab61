/*
 * Checks how a worker hands calls to the UI thread, whose part the test's own thread plays. A
 * worker's Call blocks until its closure has run, either inside WaitFor on that worker or through
 * a wake that TWakeQueue collects and RunAll runs. The waker is not tied to one worker, so a test
 * that needs wakes creates its queue before it starts any. Further tests cover exceptions, a wait
 * from inside a call, references dropped during a call, and the stop request.
 */
#include "platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A worker whose body the test writes.
class TScriptedThread final : public TThread {
public:
    using TBody = std::function<void(TScriptedThread&)>;

    static std::shared_ptr<TScriptedThread> Run(TBody body) {
        // Construction and start are separate steps, so Execute cannot be reached before the
        // derived object is complete. The private constructor rules out std::make_shared.
        std::shared_ptr<TScriptedThread> thread(new TScriptedThread(std::move(body)));
        Start(thread);
        return thread;
    }
    void Call(const std::function<void()>& call) { Synchronize(call); }
    void Finish(std::int32_t outcome) { SetOutcome(outcome); }

private:
    explicit TScriptedThread(TBody body) : Body(std::move(body)) {}
    void Execute() override { Body(*this); }

    // Whatever the closure captured by value lives as long as the thread object; the release test
    // relies on this.
    TBody Body;
};

// A stand-in for the event loop: keeps the wakes it is given until the test runs them.
class TWakeQueue final {
public:
    TWakeQueue() {
        SetUiWaker([this](std::function<void()> serve) {
            // Workers ask for wakes from their own threads, so the list is guarded.
            std::lock_guard lock(Lock);
            Wakes.push_back(std::move(serve));
            Arrived.notify_all();
        });
    }
    // The waker holds this queue's address, so it is withdrawn before the members go.
    ~TWakeQueue() { SetUiWaker({}); }
    TWakeQueue(const TWakeQueue&) = delete;
    TWakeQueue& operator=(const TWakeQueue&) = delete;

    void WaitForWakes(std::size_t count) {
        std::unique_lock lock(Lock);
        Arrived.wait(lock, [&] { return Wakes.size() >= count; });
    }
    // Runs the wakes queued so far, as the event loop would; answers how many ran.
    std::size_t RunAll() {
        std::vector<std::function<void()>> wakes;
        {
            std::lock_guard lock(Lock);
            // Wakes run outside the lock, because a served worker goes on at once and may queue
            // another; that one is left for the next RunAll.
            wakes.swap(Wakes);
        }
        for (auto& serve : wakes) {
            serve();
        }
        return wakes.size();
    }

private:
    std::mutex Lock;
    std::condition_variable Arrived;
    std::vector<std::function<void()>> Wakes;
};

TEST(ThreadTest, SynchronizeRunsOnTheUiThreadAndReturnsAfterItRan) {
    const auto uiThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::vector<std::size_t> seenByWorker;
    auto thread = TScriptedThread::Run([&](TScriptedThread& self) {
        for (int i = 0; i < 3; ++i) {
            self.Call([&] { ranOn.push_back(std::this_thread::get_id()); });
            // The vector needs no lock, as the UI thread appends only while the worker is blocked
            // in Call. A Call that returned early could record 0 here instead of 1.
            seenByWorker.push_back(ranOn.size());
        }
        self.Finish(42);
    });
    // With no wake queue in this test, the wait itself has to serve the three calls.
    EXPECT_EQ(thread->WaitFor(), 42);
    EXPECT_TRUE(thread->Finished());
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, uiThread));
    EXPECT_EQ(seenByWorker, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(thread->WaitFor(), 42) << "a finished worker is waited for at once";
}

TEST(ThreadTest, SynchronizeOnTheUiThreadRunsDirectly) {
    auto thread = TScriptedThread::Run([](TScriptedThread&) {});
    bool ran = false;
    thread->Call([&] { ran = true; });
    EXPECT_TRUE(ran);
    thread->WaitFor();
}

TEST(ThreadTest, WaitForRunsOnlyTheCallsOfItsOwnWorker) {
    TWakeQueue loop;
    bool otherRan = false;
    auto other =
        TScriptedThread::Run([&](TScriptedThread& self) { self.Call([&] { otherRan = true; }); });
    loop.WaitForWakes(1); // the other worker's call waits for the event loop
    bool ownRan = false;
    auto own = TScriptedThread::Run([&](TScriptedThread& self) {
        self.Call([&] { ownRan = true; });
        self.Finish(3);
    });
    EXPECT_EQ(own->WaitFor(), 3);
    EXPECT_TRUE(ownRan);
    // The other call was pending throughout the wait, so a wait that served all workers would have
    // run it.
    EXPECT_FALSE(otherRan);
    loop.RunAll();
    EXPECT_TRUE(otherRan);
    other->WaitFor();
}

TEST(ThreadTest, TheWakeRunsTheQueuedCall) {
    TWakeQueue loop;
    int runs = 0;
    auto thread = TScriptedThread::Run([&](TScriptedThread& self) {
        self.Call([&] { ++runs; });
        self.Call([&] { ++runs; });
    });
    // Progress is counted in calls run, not in wakes. The worker sends its second call only after
    // the first returns, so it may take another pass: served goes from 0 to 1, then to 2.
    for (int served = 0; served < 2;) {
        loop.WaitForWakes(1);
        const int before = runs;
        loop.RunAll();
        served += runs - before;
    }
    thread->WaitFor();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadTest, AWakeThatArrivesAfterTheThreadIsGoneDoesNothing) {
    TWakeQueue loop;
    auto thread = TScriptedThread::Run([](TScriptedThread& self) { self.Call([] {}); });
    loop.WaitForWakes(1);
    thread->WaitFor(); // serves the call itself; the wake stays in the loop
    thread.reset();
    // The leftover wake still runs and counts as 1, but has to cope with a worker that is already
    // finished and released.
    EXPECT_EQ(loop.RunAll(), 1u);
}

TEST(ThreadTest, AnExceptionInACallIsRethrownInTheWorker) {
    std::string caught;
    auto thread = TScriptedThread::Run([&](TScriptedThread& self) {
        try {
            self.Call([] { throw std::runtime_error("from the window"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
    });
    thread->WaitFor();
    EXPECT_EQ(caught, "from the window");
}

TEST(ThreadTest, WaitingFromInsideTheWorkersOwnCallIsRefused) {
    bool refused = false;
    TScriptedThread* raw = nullptr;
    auto thread = TScriptedThread::Run([&](TScriptedThread& self) {
        try {
            // The call would wait for a worker that is itself waiting for the call. The refusal is
            // thrown on the UI thread and reaches the catch below through Call.
            self.Call([&] { raw->WaitFor(); });
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    // The worker may already be running, but its call is served only by the wait below, so the
    // pointer is set before it is used.
    raw = thread.get();
    thread->WaitFor();
    EXPECT_TRUE(refused);
}

TEST(ThreadTest, DroppingTheLastReferenceInsideACallReleasesTheThreadOnTheWorker) {
    TWakeQueue loop;
    std::promise<std::thread::id> releasedOn;
    auto released = releasedOn.get_future();
    // Destroyed with the thread object, which owns the body.
    std::shared_ptr<void> token(nullptr,
                                [&](void*) { releasedOn.set_value(std::this_thread::get_id()); });
    std::shared_ptr<TScriptedThread> thread;
    std::thread::id workerId;
    thread = TScriptedThread::Run([&, token](TScriptedThread& self) {
        workerId = std::this_thread::get_id();
        self.Call([&] { thread.reset(); });
    });
    // From here on only the body holds the token, so its deleter runs when the thread object is
    // destroyed.
    token.reset();
    while (released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        loop.RunAll();
    }
    EXPECT_EQ(released.get(), workerId);
}

TEST(ThreadTest, DroppingTheReferenceWhileWaitingKeepsTheThreadUntilTheWaitReturns) {
    std::shared_ptr<TScriptedThread> thread;
    thread = TScriptedThread::Run([&](TScriptedThread& self) {
        self.Call([&] { thread.reset(); });
        self.Finish(5);
    });
    // The call empties the shared pointer in mid-wait, so WaitFor has to keep the object alive
    // until it has the outcome. The reference must not be used after that.
    TScriptedThread& waited = *thread;
    EXPECT_EQ(waited.WaitFor(), 5);
    EXPECT_EQ(thread, nullptr);
}

TEST(ThreadTest, TheStopRequestReachesTheWorker) {
    auto thread = TScriptedThread::Run([](TScriptedThread& self) {
        while (!self.StopRequested()) {
            self.Call([] {});
        }
        self.Finish(1);
    });
    EXPECT_FALSE(thread->StopRequested());
    // The worker either sees the request at its first check or sits in a Call until the wait below
    // serves it, then sees it on the next turn.
    thread->RequestStop();
    EXPECT_EQ(thread->WaitFor(), 1);
}

} // namespace
