#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"
#include "support/ScriptedPrompts.h"
#include "support/SteppedCopies.h"
#include "transfer/Downloadthread.h"
#include "window/mainwnd/Mainwnd.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A main window whose jobs copy small files in a temporary folder, their notifications run one
// wake at a time (SteppedWaker): between two Serve calls the window holds its state.
struct ControlFixture : SteppedCopies<ControlFixture> {
    // `desktop`: the session bus the window tells the desktop through; none by default.
    explicit ControlFixture(std::shared_ptr<const DesktopBus> desktop = nullptr)
        : Desktop(std::move(desktop)) {
        Window.Registry = std::make_unique<TRegistry>(Dir.File("registry.sqlite3"));
        Window.Settings.AutoSave = false;
        Window.Settings.BlockSize = 65536;
        // Each block's progress reaches the window before the next block, so a test can pause the
        // copy at a position it has seen.
        Window.Control.NewJobOptions.WaitForProgress = true;
    }

    // Queues `name` (made with Source or not there at all) for its target.
    void Enqueue(const std::string& name) { Window.AddToQueue(Path(name), Target(name), false); }

    // The sources of the stored queue, entry 0 first.
    QStringList StoredSources() { return ::StoredSources(*Window.Registry); }

    // Starts the first entry as the program's start does.
    void StartQueue() { Window.NextFileButtonClick(Window.NextFileButton); }

    TransferController& Controller() { return Window.Control; }
    void PauseCopy() { Window.PauseButton->click(); }

    int Rows() const { return Window.Queue.Count(); }

    ScriptedPrompts Prompts;
    ModalWindows Modals;
    std::shared_ptr<const DesktopBus> Desktop;
    TMainWndForm Window{Prompts, Modals, Desktop};
};
