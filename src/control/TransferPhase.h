#pragma once

#include <QString>
#include <optional>

// Where the current transfer stands, as the controls show it.
enum class TransferPhase {
    Idle,          // no transfer under way: at start-up, after a load, after the last file
    Opening,       // a job has been made and opens its files; it has not reported its start yet
    Copying,       // from the job's start until its outcome has been handled
    Paused,        // stopped by the user; "Продолжить" goes on
    ResumePending, // stopped by a read error; the resume timer goes on by itself
    ReadError,     // stopped by a read error; waits for "Продолжить"
    WriteError,    // stopped by a write error; waits for "Продолжить"
    AllDone,       // the last file is complete and the queue is empty
    Ended,         // the program ends: no job starts any more and the controls stay as they are
};

// What the transfer's controls show in a phase.
struct PhaseControls {
    bool Download;        // DownloadButton and MFileDownload enabled
    bool Pause;           // PauseButton enabled
    QString PauseCaption; // PauseButton's caption
    bool FilePause;       // MFilePause enabled
    bool FileResume;      // MFileResume enabled

    bool operator==(const PhaseControls&) const = default;
};

// The table of the controls each phase enables. Opening has none: until the job reports its
// start the controls go on showing the phase it was made from; nor has Ended.
std::optional<PhaseControls> ControlsOf(TransferPhase phase);
