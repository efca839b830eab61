#pragma once

#include "ControllerFixture.h"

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
