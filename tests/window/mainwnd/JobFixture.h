#pragma once

#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "transfer/Downloadthread.h"
#include "window/mainwnd/Mainwnd.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A main window with a real transfer job on a small file in a temporary folder. Finished() runs
// the job to its end, so that a test may then set the job's fields as a running copy would have
// them and call the tick itself.
struct JobFixture {
    // `desktop`: the session bus the window tells the desktop through; none by default.
    explicit JobFixture(std::int64_t sourceSize = 100000,
                        std::shared_ptr<const DesktopBus> desktop = nullptr)
        : Desktop(std::move(desktop)) {
        std::vector<char> bytes(static_cast<std::size_t>(sourceSize));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(i * 7 % 251);
        }
        std::ofstream(Source(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string Source() const { return Dir.File("film.avi"); }
    std::string Target() const { return Dir.File("copy.avi"); }

    TDownloadThread& Start(std::int32_t blockSize = 65536) {
        Job = TDownloadThread::Create(Source(), Target(), blockSize, Window.Settings.SpeedLimit,
                                      Window.Settings.SpeedCompensation, Window.Control);
        SetDownloading(false);
        return *Job;
    }

    // A completed job, its sizes back at 0, sampled by the tick as while it ran. The window lets
    // a finished job go and forgets its file; the test hands both back, and the animation starts
    // from the idle picture as at a job's start.
    TDownloadThread& Finished() {
        TDownloadThread& job = Start();
        job.WaitFor();
        SetDownloading(true);
        Window.IconFrame = 0;
        return job;
    }

    // The last job as the current one, copying or not yet started, with its source.
    void SetDownloading(bool downloading, QString source = QString()) {
        if (source.isNull()) {
            source = QString::fromStdString(Source());
        }
        Window.Control.Stage(Job, source.toUtf8(), QByteArray(),
                             downloading ? TransferPhase::Copying : TransferPhase::Opening);
    }

    TempDir Dir;
    ScriptedPrompts Prompts;
    std::shared_ptr<TDownloadThread> Job; // the last job started, kept for the test
    ModalWindows Modals;
    std::shared_ptr<const DesktopBus> Desktop;
    TMainWndForm Window{Prompts, Modals, Desktop};
};
