#pragma once

#include "platform/UiWaker.h"
#include "platform/qtcore/QtUiWaker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Lets a test run a job's notifications one wake at a time, on the UI thread, instead of through
// the event loop: between two wakes the worker waits in its notification, so the window holds
// still in whatever state the last one left it. Jobs created while it is installed use it; it
// puts the Qt waker back when it goes, so it must outlive those jobs (declare it before the
// window). Waits are for the worker, never for the clock: the timeout only ends a hung test.
class SteppedWaker final {
public:
    SteppedWaker() {
        SetUiWaker([state = State](std::function<void()> serve) {
            {
                const std::lock_guard lock(state->Lock);
                state->Wakes.push_back(std::move(serve));
            }
            state->Arrived.notify_all();
        });
    }
    ~SteppedWaker() {
        InstallQtUiWaker();
        // A wake left over holds its job's mailbox, which holds this waker: let both go.
        std::deque<std::function<void()>> leftOver;
        const std::lock_guard lock(State->Lock);
        leftOver.swap(State->Wakes);
    }
    SteppedWaker(const SteppedWaker&) = delete;
    SteppedWaker& operator=(const SteppedWaker&) = delete;

    // Waits until a worker has asked for the UI thread; false when none did in time.
    bool AwaitWake() {
        std::unique_lock lock(State->Lock);
        return State->Arrived.wait_for(lock, Patience, [&] { return !State->Wakes.empty(); });
    }

    // Runs wakes, waiting for each, until `done` holds; false when the workers fell silent first.
    // A wake whose call a WaitFor has already run does nothing.
    template <typename Done> bool ServeUntil(Done done) {
        while (!done()) {
            if (!AwaitWake()) {
                return false;
            }
            std::function<void()> serve;
            {
                const std::lock_guard lock(State->Lock);
                serve = std::move(State->Wakes.front());
                State->Wakes.pop_front();
            }
            serve();
        }
        return true;
    }

private:
    static constexpr std::chrono::seconds Patience{20};

    struct Shared {
        std::mutex Lock;
        std::condition_variable Arrived;
        std::deque<std::function<void()>> Wakes;
    };
    const std::shared_ptr<Shared> State = std::make_shared<Shared>();
};
