#pragma once

#include "ControllerFixture.h"
#include "support/HeldClock.h"

#include <chrono>
#include <thread>

struct HeldWorkers {
    HeldClock Clock; // outlives the controller and so every job
};

// A controller whose jobs hang after their first block, as in a read from a share that stopped
// answering, until the test releases them; its stops give up after 50 ms.
struct HungFixture : HeldWorkers, ControllerFixture {
    HungFixture() {
        Control.UseClock(Clock);
        Control.StopLimit = std::chrono::milliseconds(50);
        Values.SpeedLimit = 100 * 1024; // paced: the worker sleeps, held, after its first block
    }
    ~HungFixture() {
        Clock.Release();
        WorkersEnded();
    }

    // Starts the queue and holds its job's worker once its first block is shown; the jobs made
    // after that copy freely.
    bool HoldInARead() {
        StartQueue();
        if (!Serve([this] { return Display.Position > 0; }) || !Clock.AwaitSleep()) {
            return false;
        }
        Control.UseClock(SystemClock());
        Values.SpeedLimit = 0;
        return Control.JobLive();
    }

    // The workers that were let go run on to their end by themselves once released.
    bool WorkersEnded() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Control.LetGoWorkersLive()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }
};
