#pragma once

#include "control/TransferPhase.h"
#include "platform/smb/SmbLogin.h"

#include <QString>
#include <cstdint>

// What the transfer controller asks of the window that shows it. Each call runs on the UI thread,
// inside the controller's reaction, in the order the reaction needs.
class TransferDisplay {
public:
    // The controls of the phase (ControlsOf); called on every change of the phase.
    virtual void ShowPhase(TransferPhase phase) = 0;
    // A job has opened its files: the paths, the bar over the whole file from where it resumes,
    // and the once-a-second tick started.
    virtual void ShowStarted(const QString& source, const QString& target, std::int64_t totalSize,
                             std::int64_t position) = 0;
    // The files of the job just made, shown while it opens them, and after, should they not open.
    virtual void ShowPaths(const QString& source, const QString& target) = 0;
    // A block has been written.
    virtual void ShowProgress(std::int64_t position) = 0;
    // A file is complete: the paths cleared and the bar back at 0.
    virtual void ShowCompleted() = 0;
    // The next file is about to be taken: the paths cleared and the tick stopped.
    virtual void BeginNextFile() = 0;
    // No file was left to take: the window's caption back to the program's name.
    virtual void ShowQueueEmpty() = 0;
    // Whether "Следующий файл" has a file to go to, once the next file has been taken.
    virtual void ShowNextFileAvailable(bool available) = 0;
    // One tick's display of the job, outside the timer (the last one of a completed file).
    virtual void ShowTick() = 0;
    // The state text of the status bar.
    virtual void ShowStatus(const QString& text) = 0;
    // The queue written to the store, as the window saves it.
    virtual void SaveQueue() = 0;
    // The automatic close after the last file.
    virtual void CloseWindow() = 0;
    // An unattended run that cannot go on by itself ends: the window closes as it does after the
    // last file, and the program ends with `exitStatus`.
    virtual void EndRun(int exitStatus) = 0;
    // An outcome whose message box is about to come (the queue done, a copy ended by an error),
    // with the box's text, for a user who looks at another window meanwhile.
    virtual void NotifyDesktop(const QString& text) = 0;
    // The login an SMB source's server asks for, asked of the user (a dialog of its own, from the
    // program's loop, never inside a job's notification); true when one was given, which the
    // jobs' logins (JobOptions::Logins) then hold. False when cancelled.
    virtual bool AskLogin(const SmbLoginRequest& request) = 0;

protected:
    TransferDisplay() = default;
    TransferDisplay(const TransferDisplay&) = default;
    TransferDisplay& operator=(const TransferDisplay&) = default;
    ~TransferDisplay() = default;
};
