#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueEntry.h"
#include "queue/QueueKey.h"
#include "support/ScriptedPrompts.h"
#include "support/StoreFolder.h"
#include "transfer/Downloadthread.h"
#include "window/mainwnd/Mainwnd.h"

#include <memory>
#include <utility>
#include <vector>

// A main window with a scripted seam and its own store in a temporary folder. Rows and stored
// entries are compared as "InFile|OutFile|SizeFile" texts.
struct QueueFixture : StoreFolder {
    QueueFixture() {
        Window.Registry = std::make_unique<TRegistry>(StorePath());
        Window.Settings.AutoSave = false;
    }
    ~QueueFixture() { Window.Control.StopLiveJob(); }

    // Rows of the queue, row 0 first.
    QStringList Rows() const { return EntryTexts(Window.Queue); }
    // Adds rows without saving them.
    void AddRows(const QStringList& sources) {
        const bool autoSave = std::exchange(Window.Settings.AutoSave, false);
        for (const QString& source : sources) {
            Window.AddToQueue(source.toUtf8(), ("/in/" + source).toUtf8(), false);
        }
        Window.Settings.AutoSave = autoSave;
    }

    // A job for a small file (or for a source that does not open) that stays live until the test
    // serves it: without a waker its notifications wait for WaitFor.
    void StartLiveJob(bool sourceOpens = true) {
        const QString source = sourceOpens ? MakeFile("current.bin", 5000) : Path("missing.bin");
        const QString target = Path("current.copy");
        Job = TDownloadThread::Create(source.toStdString(), target.toStdString(), 65536, 0, 5,
                                      Window.Control);
        Window.Control.Stage(Job, source.toUtf8(), target.toUtf8(), TransferPhase::Opening);
    }

    ScriptedPrompts Prompts;
    std::shared_ptr<TDownloadThread> Job; // the last job started; the window lets it go at its end
    TMainWndForm Window{Prompts};
};
