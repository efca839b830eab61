#pragma once

#include "ControllerFixture.h"

#include <memory>
#include <string>

// The user's commands that stop the current copy.
enum class Stopper { NextFile, Pause, DownloadChosen, DownloadCancelled };

// Gives `stopper` to the fixture's controller; files chosen replace the queue with `chosen`.
inline void GiveStop(ControllerFixture& f, Stopper stopper, const std::string& chosen) {
    switch (stopper) {
    case Stopper::NextFile:
        f.Control.NextFile();
        break;
    case Stopper::Pause:
        f.Control.Pause();
        break;
    case Stopper::DownloadChosen:
        f.Control.ChooseAndDownload([&] {
            f.Queue.Clear();
            f.Enqueue(chosen);
            return true;
        });
        break;
    case Stopper::DownloadCancelled:
        f.Control.ChooseAndDownload([] { return false; });
        break;
    }
}

// Starts the queue's first entry, an empty file, and leaves its job waiting to hand over
// Completed: the copy is done, and a stop from now on comes too late for it. Holding the
// worker while its start is served keeps it from running on into its outcome in the same pass.
inline bool HoldCompletedJob(TransferController& control, SteppedWaker& waker) {
    control.NextFile();
    if (!waker.AwaitWake()) {
        return false;
    }
    const std::shared_ptr<TDownloadThread> job = control.Job();
    {
        const auto held = job->HoldWorker();
        if (!waker.ServeUntil([&] { return control.Downloading(); })) {
            return false;
        }
    }
    return waker.AwaitWake() && control.JobLive() && !job->Finished();
}
