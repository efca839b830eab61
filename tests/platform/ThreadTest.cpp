#include "platform/Thread.h"

#include "platform/WorkerThreads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A worker whose body the test writes.
class ScriptedThread final : public TThread {
public:
    using ThreadBody = std::function<void(ScriptedThread&)>;

    static std::shared_ptr<ScriptedThread> Run(ThreadBody body,
                                               std::function<void()> posted = nullptr) {
        std::shared_ptr<ScriptedThread> thread(new ScriptedThread(std::move(body)));
        if (posted) {
            thread->Posted(std::move(posted));
        }
        Start(thread);
        return thread;
    }
    void Call(const std::function<void()>& call) { Synchronize(call); }
    void Posted(std::function<void()> call) { SetPosted(std::move(call)); }
    void Notify() { Post(); }
    void Finish(std::int32_t outcome) { SetOutcome(outcome); }

private:
    explicit ScriptedThread(ThreadBody body) : Body(std::move(body)) {}
    void Execute() override { Body(*this); }

    ThreadBody Body;
};

// A stand-in for the event loop: keeps the wakes it is given until the test runs them.
class WakeQueue final {
public:
    WakeQueue() {
        SetUiWaker([this](std::function<void()> serve) {
            std::lock_guard lock(Lock);
            Wakes.push_back(std::move(serve));
            Arrived.notify_all();
        });
    }
    ~WakeQueue() { SetUiWaker({}); }
    WakeQueue(const WakeQueue&) = delete;
    WakeQueue& operator=(const WakeQueue&) = delete;

    void WaitForWakes(std::size_t count) {
        std::unique_lock lock(Lock);
        Arrived.wait(lock, [&] { return Wakes.size() >= count; });
    }
    bool WaitForWakes(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(Lock);
        return Arrived.wait_for(lock, limit, [&] { return Wakes.size() >= count; });
    }
    // Runs the wakes queued so far, as the event loop would; answers how many ran.
    std::size_t RunAll() {
        std::vector<std::function<void()>> wakes;
        {
            std::lock_guard lock(Lock);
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
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
        for (int i = 0; i < 3; ++i) {
            self.Call([&] { ranOn.push_back(std::this_thread::get_id()); });
            seenByWorker.push_back(ranOn.size());
        }
        self.Finish(42);
    });
    EXPECT_EQ(thread->WaitFor(), 42);
    EXPECT_TRUE(thread->Finished());
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, uiThread));
    EXPECT_EQ(seenByWorker, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(thread->WaitFor(), 42) << "a finished worker is waited for at once";
}

TEST(ThreadTest, SynchronizeOnTheUiThreadRunsDirectly) {
    auto thread = ScriptedThread::Run([](ScriptedThread&) {});
    bool ran = false;
    thread->Call([&] { ran = true; });
    EXPECT_TRUE(ran);
    thread->WaitFor();
}

TEST(ThreadTest, WaitForRunsOnlyTheCallsOfItsOwnWorker) {
    WakeQueue loop;
    bool otherRan = false;
    auto other =
        ScriptedThread::Run([&](ScriptedThread& self) { self.Call([&] { otherRan = true; }); });
    loop.WaitForWakes(1); // the other worker's call waits for the event loop
    bool ownRan = false;
    auto own = ScriptedThread::Run([&](ScriptedThread& self) {
        self.Call([&] { ownRan = true; });
        self.Finish(3);
    });
    EXPECT_EQ(own->WaitFor(), 3);
    EXPECT_TRUE(ownRan);
    EXPECT_FALSE(otherRan);
    loop.RunAll();
    EXPECT_TRUE(otherRan);
    other->WaitFor();
}

TEST(ThreadTest, TheWakeRunsTheQueuedCall) {
    WakeQueue loop;
    int runs = 0;
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
        self.Call([&] { ++runs; });
        self.Call([&] { ++runs; });
    });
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
    WakeQueue loop;
    auto thread = ScriptedThread::Run([](ScriptedThread& self) { self.Call([] {}); });
    loop.WaitForWakes(1);
    thread->WaitFor(); // serves the call itself; the wake stays in the loop
    thread.reset();
    EXPECT_EQ(loop.RunAll(), 1u);
}

TEST(ThreadTest, AnExceptionInACallIsRethrownInTheWorker) {
    std::string caught;
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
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
    ScriptedThread* raw = nullptr;
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
        try {
            self.Call([&] { raw->WaitFor(); });
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    raw = thread.get();
    thread->WaitFor();
    EXPECT_TRUE(refused);
}

TEST(ThreadTest, DroppingTheLastReferenceInsideACallReleasesTheThreadOnTheWorker) {
    WakeQueue loop;
    std::promise<std::thread::id> releasedOn;
    auto released = releasedOn.get_future();
    // Destroyed with the thread object, which owns the body.
    std::shared_ptr<void> token(nullptr,
                                [&](void*) { releasedOn.set_value(std::this_thread::get_id()); });
    std::shared_ptr<ScriptedThread> thread;
    std::thread::id workerId;
    thread = ScriptedThread::Run([&, token](ScriptedThread& self) {
        workerId = std::this_thread::get_id();
        self.Call([&] { thread.reset(); });
    });
    token.reset();
    while (released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        loop.RunAll();
    }
    EXPECT_EQ(released.get(), workerId);
}

TEST(ThreadTest, DroppingTheReferenceWhileWaitingKeepsTheThreadUntilTheWaitReturns) {
    std::shared_ptr<ScriptedThread> thread;
    thread = ScriptedThread::Run([&](ScriptedThread& self) {
        self.Call([&] { thread.reset(); });
        self.Finish(5);
    });
    ScriptedThread& waited = *thread;
    EXPECT_EQ(waited.WaitFor(), 5);
    EXPECT_EQ(thread, nullptr);
}

TEST(ThreadTest, TheStopRequestReachesTheWorker) {
    auto thread = ScriptedThread::Run([](ScriptedThread& self) {
        while (!self.StopRequested()) {
            self.Call([] {});
        }
        self.Finish(1);
    });
    EXPECT_FALSE(thread->StopRequested());
    thread->RequestStop();
    EXPECT_EQ(thread->WaitFor(), 1);
}

// A pipe that the test writes to stands for a share that stops answering: the worker sits in a
// real read until the test lets it out.
class BlockedRead final {
public:
    BlockedRead() { EXPECT_EQ(::pipe2(Ends, O_CLOEXEC), 0); }
    ~BlockedRead() {
        Release();
        ::close(Ends[0]);
    }
    BlockedRead(const BlockedRead&) = delete;
    BlockedRead& operator=(const BlockedRead&) = delete;

    void Read() {
        char byte = 0;
        while (::read(Ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    void Release() {
        if (Ends[1] >= 0) {
            ::close(Ends[1]);
            Ends[1] = -1;
        }
    }

private:
    int Ends[2] = {-1, -1};
};

TEST(ThreadTest, ABoundedWaitServesCallsAndAnswersWhetherTheWorkerEnded) {
    BlockedRead share;
    std::vector<int> ran;
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
        self.Call([&] { ran.push_back(1); });
        share.Read();
        self.Call([&] { ran.push_back(2); });
        self.Finish(3);
    });
    EXPECT_FALSE(thread->WaitFor(std::chrono::milliseconds(50)));
    EXPECT_EQ(ran, std::vector<int>{1}) << "the call before the read was served meanwhile";
    EXPECT_FALSE(thread->Finished());
    share.Release();
    EXPECT_TRUE(thread->WaitFor(std::chrono::seconds(30)));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(thread->Outcome(), 3);
}

// A call the worker sends just as a bounded wait runs out still reaches the event loop. The wait
// kept the worker from asking for a wake, and a caller that goes back to its loop afterwards must
// not leave the worker waiting for ever. The sends are spread over the wait's end; without the
// wake at its end a few in a thousand strand.
TEST(ThreadTest, ACallThatRacesTheEndOfABoundedWaitStillReachesTheEventLoop) {
    using std::chrono::steady_clock;
    WakeQueue loop;
    constexpr int rounds = 3000;
    std::atomic<int> started{0};
    std::atomic<int> ran{0};
    auto thread = ScriptedThread::Run([&](ScriptedThread& self) {
        for (int round = 1; round <= rounds; ++round) {
            while (started.load() < round) {
                std::this_thread::yield();
            }
            const auto sendAt =
                steady_clock::now() + std::chrono::nanoseconds(round * 7919 % 100000);
            while (steady_clock::now() < sendAt) {
            }
            self.Call([&] { ran.fetch_add(1); });
        }
    });
    int stranded = 0;
    for (int round = 1; round <= rounds && stranded == 0; ++round) {
        started.store(round);
        thread->WaitFor(std::chrono::milliseconds(0));
        while (ran.load() < round) {
            if (!loop.WaitForWakes(1, std::chrono::seconds(10))) {
                ++stranded;
                break;
            }
            loop.RunAll();
        }
    }
    EXPECT_EQ(stranded, 0) << "a call waited for a wake that never came";
    started.store(rounds); // the rounds left over run through the wait
    thread->WaitFor();
}

// A worker let go while it hangs is never heard of again: its later calls and posts are dropped,
// nobody joins it, and its thread object may go at once.
TEST(ThreadTest, AWorkerLetGoIsNeverHeardOfAgain) {
    WakeQueue loop;
    BlockedRead share;
    std::atomic<int> ran{0};
    std::promise<void> returned;
    auto thread = ScriptedThread::Run(
        [&](ScriptedThread& self) {
            share.Read();
            self.Notify();
            self.Call([&] { ++ran; });
            self.Finish(3);
            returned.set_value();
        },
        [&] { ++ran; });
    EXPECT_FALSE(thread->WaitFor(std::chrono::milliseconds(20)));
    thread->LetGo();
    std::weak_ptr<ScriptedThread> watched = thread;
    thread.reset();
    EXPECT_FALSE(watched.expired()) << "the worker keeps its thread object while it runs";
    share.Release();
    returned.get_future().wait();
    loop.RunAll();
    EXPECT_EQ(ran.load(), 0);
}

// Lets the threads that earlier tests left idle end, so that a test counts its own.
void EndIdleThreads() {
    WorkerThreads::UseIdleLimit(std::chrono::milliseconds(0));
    while (WorkerThreads::Alive() != 0) {
        std::this_thread::yield();
    }
    WorkerThreads::UseIdleLimit(WorkerThreads::DefaultIdleLimit);
}

// A worker that has ended leaves its thread to the next one; a worker that hangs keeps its
// own, and the next one runs beside it on another thread, to its end, while the first still
// hangs.
TEST(ThreadTest, ANewWorkerTakesTheThreadOfOneThatEndedAndNeverOfOneThatHangs) {
    EndIdleThreads();
    std::thread::id first;
    ScriptedThread::Run([&](ScriptedThread&) { first = std::this_thread::get_id(); })->WaitFor();
    while (WorkerThreads::Idle() == 0) {
        std::this_thread::yield();
    }
    std::thread::id second;
    BlockedRead share;
    auto hung = ScriptedThread::Run([&](ScriptedThread& self) {
        second = std::this_thread::get_id();
        share.Read();
        self.Finish(1);
    });
    EXPECT_FALSE(hung->WaitFor(std::chrono::milliseconds(20)));
    hung->LetGo();
    EXPECT_EQ(second, first) << "the thread of the worker that ended ran the next one";
    std::thread::id third;
    auto next = ScriptedThread::Run([&](ScriptedThread& self) {
        third = std::this_thread::get_id();
        self.Finish(2);
    });
    EXPECT_EQ(next->WaitFor(), 2);
    EXPECT_NE(third, second);
    EXPECT_FALSE(hung->Finished());
    EXPECT_EQ(WorkerThreads::Alive(), 2);
    share.Release();
    while (!hung->Finished()) {
        std::this_thread::yield();
    }
}

// A thread left without a body past the idle limit ends; the next worker starts one of its own.
TEST(ThreadTest, AnIdleThreadEndsAfterItsLimit) {
    EndIdleThreads();
    WorkerThreads::UseIdleLimit(std::chrono::milliseconds(0));
    ScriptedThread::Run([](ScriptedThread&) {})->WaitFor();
    while (WorkerThreads::Alive() != 0) {
        std::this_thread::yield();
    }
    WorkerThreads::UseIdleLimit(WorkerThreads::DefaultIdleLimit);
    auto next = ScriptedThread::Run([&](ScriptedThread& self) { self.Finish(4); });
    EXPECT_EQ(next->WaitFor(), 4);
    EXPECT_EQ(WorkerThreads::Alive(), 1);
}

// Posts coalesce until the UI thread looks, and what was posted runs before the next call the
// worker waits for.
TEST(ThreadTest, PostsCoalesceAndComeBeforeTheNextCall) {
    WakeQueue loop;
    std::vector<std::string> ran;
    std::promise<void> posted;
    auto thread = ScriptedThread::Run(
        [&](ScriptedThread& self) {
            self.Notify();
            self.Notify();
            self.Notify();
            posted.set_value();
            self.Call([&] { ran.push_back("call"); });
            self.Finish(0);
        },
        [&] { ran.push_back("posted"); });
    posted.get_future().wait();
    while (ran.size() < 2) {
        loop.WaitForWakes(1); // the call may come after the first pass
        loop.RunAll();
    }
    thread->WaitFor();
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "call"}));
}

} // namespace
