#pragma once

#include "control/TransferPhase.h"

#include <optional>

// What happens to the current transfer, as the controller learns it.
enum class TransferEvent {
    JobMade,          // a job has been made for the current transfer (a resume, the next file)
    TargetHeld,       // a resume found the target still held by a job that was let go
    Started,          // the job has opened its files
    Completed,        // the job's outcomes, as it reports them
    CompletedInStop,  // ... a copy completed while a stop waited for it
    WriteError,       //
    ReadErrorResumed, // ... a read error that the resume timer is to retry (AutoResume)
    ReadError,        // ... a read error left to the user
    ReadErrorSkipped, // ... a failure of the file's own, passed over for the rest (SkipFailed)
    Paused,           //
    LetGo,            // a stop's wait ran out: the job hangs in a read and is left behind
    QueueDone,        // a completed file was the last one, and the window stays open
    Forgotten,        // the current transfer given up, as before the queue is loaded anew
    End,              // the program ends
};

// What the controller does on the way into the new phase.
enum class TransferAction {
    None,
    ShowStarted,      // the paths, the bar from where the copy resumes, the tick, "закачка"
    FinishFile,       // the file cleared, its last tick shown; the queue goes on after it
    FinishFileInStop, // ... the command that stopped the job decides what follows
    TellWriteError,   // the status and the box
    ArmResume,        // the resume timer, the status, the sound, and the check of the source
    TellReadError,    // the sound, the box, then the status
    PassOver,         // the file to the end of the queue with its reason; the queue goes on
    ShowPaused,       // "пауза"
    ShowNotAnswering, // "пауза, источник не отвечает", also in the log
    ShowTargetHeld, // "пауза, прежнее копирование этого файла ещё не завершилось"
    TellAllDone, // "бездействие", what the run did, and the box "Все файлы скачаны"
    ForgetTransfer, // no current source and target any more
};

struct Transition {
    TransferPhase To;
    TransferAction Action;

    bool operator==(const Transition&) const = default;
};

// The controller's table: the phase an event leads to from `from`, and what is done on the way.
// Nothing when the event changes nothing there: a job is made only when none is live, the queue
// is done only after a completed file, and after the end nothing more happens.
std::optional<Transition> TransitionOf(TransferPhase from, TransferEvent event);
