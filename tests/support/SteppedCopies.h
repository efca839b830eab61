#pragma once

#include "control/TransferController.h"
#include "support/CopyFolder.h"
#include "support/SteppedWaker.h"

#include <cstdint>
#include <string>

// Copies in a temporary folder whose jobs' notifications run one wake at a time (SteppedWaker),
// for a fixture around a transfer controller, alone or in its window: between two Serve calls the
// controller holds its phase. `Fixture` gives Controller(), Enqueue(name), StartQueue() and
// PauseCopy(), each done as its user does it.
template <typename Fixture> struct SteppedCopies : CopyFolder {
    // Made before the fixture's members and gone after them, so it outlives every job.
    SteppedWaker Waker;

    template <typename Done> bool Serve(Done done) { return Waker.ServeUntil(done); }
    bool ServeUntilTransferring() {
        return Serve([this] { return Self().Controller().Downloading(); });
    }
    bool ServeUntilNoJob() {
        return Serve([this] { return !Self().Controller().JobLive(); });
    }

    // A paused transfer: `name`, made with `size` bytes, queued alone, started and paused once it
    // copies.
    bool Paused(const std::string& name, std::int64_t size) {
        Source(name, size);
        Self().Enqueue(name);
        Self().StartQueue();
        if (!ServeUntilTransferring()) {
            return false;
        }
        Self().PauseCopy();
        return !Self().Controller().JobLive();
    }

private:
    Fixture& Self() { return static_cast<Fixture&>(*this); }
};
