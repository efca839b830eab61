#include "platform/WorkerThreads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A thread waiting for a body; it lives on that thread's stack while it waits.
struct Waiting {
    std::condition_variable Given;
    std::function<void()> Body;
};

struct Pool {
    std::mutex Lock;
    std::vector<Waiting*> Idle; // the one that waited least is last, and is taken first
    int Alive = 0;
    std::chrono::milliseconds IdleLimit = WorkerThreads::DefaultIdleLimit;
};

// Never freed: a thread still waiting at the process's end finds it intact after the static
// objects have gone.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

void Serve(Pool* pool, std::function<void()> body) {
    Waiting waiting;
    for (;;) {
        body();
        body = nullptr; // what it holds goes before the thread waits
        std::unique_lock lock(pool->Lock);
        pool->Idle.push_back(&waiting);
        const bool given =
            waiting.Given.wait_for(lock, pool->IdleLimit, [&] { return waiting.Body != nullptr; });
        if (!given) {
            std::erase(pool->Idle, &waiting);
            --pool->Alive;
            return;
        }
        body = std::exchange(waiting.Body, nullptr);
    }
}

} // namespace

void WorkerThreads::Run(std::function<void()> body) {
    if (!body) {
        return;
    }
    Pool* const pool = &ThePool();
    {
        std::lock_guard lock(pool->Lock);
        if (!pool->Idle.empty()) {
            Waiting* waiting = pool->Idle.back();
            pool->Idle.pop_back();
            waiting->Body = std::move(body);
            // Under the lock: a thread that has run out of time leaves only under it.
            waiting->Given.notify_one();
            return;
        }
        ++pool->Alive;
    }
    try {
        std::thread(Serve, pool, std::move(body)).detach();
    } catch (...) {
        std::lock_guard lock(pool->Lock);
        --pool->Alive;
        throw;
    }
}

int WorkerThreads::Idle() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.Lock);
    return static_cast<int>(pool.Idle.size());
}

int WorkerThreads::Alive() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.Lock);
    return pool.Alive;
}

void WorkerThreads::UseIdleLimit(std::chrono::milliseconds limit) {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.Lock);
    pool.IdleLimit = limit;
}
