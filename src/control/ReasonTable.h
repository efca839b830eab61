#pragma once

#include "transfer/TransferOutcome.h"

// What the controller makes of each reason a job gives for its end: one row per reason, the
// columns what the status, the boxes and the reactions ask of it. A new reason gets its row in
// ReasonTable.cpp and nowhere else; without one the build fails.
struct ReasonRow {
    // What the status adds to the state's text, for a reason the user must know to go on (UTF-8);
    // null when there is none.
    const char* StatusWords = nullptr;
    // StatusWords hold %1 and %2 for the room needed and the room free.
    bool WordsTellRoom = false;
    // StatusWords hold %1 for the server of the login (smb://[DOMAIN;][user@]server[:port]); these
    // words, where given, instead when the server refused the login given last.
    bool WordsTellServer = false;
    const char* RefusedWords = nullptr;
    // The box of a read error says this instead of the usual text (UTF-8); null: the usual.
    const char* ReadErrorBox = nullptr;
    // Coming back later cannot mend it, so an automatic resume would go round for ever.
    bool RetryCannotHelp = false;
    // The source was the trouble: a check of it can tell when it is back.
    bool SourceAtFault = false;
    // The read broke off: it may have left a whole block of wrong bytes at the target's end (zeros
    // a share handed out for pages it never got).
    bool ReadBroke = false;
    // Resuming would keep what is wrong on the disk: the next job copies from 0.
    bool CopyAgainFromStart = false;
    // A failure of this file alone, which the queue may pass over (SkipFailed): its source, or its
    // copy. A target that does not open or lacks room, another copy of the program at work on it,
    // a failure inside the job would stop every file after it as well.
    bool FailsTheFileAlone = false;
    // Passed over at once rather than after its automatic resume: a retry cannot help, or the
    // source is no file at all.
    bool PassOverAtOnce = false;
    // What a passed-over file's line says of the reason where the status has no words for it
    // (UTF-8); null: "ошибка".
    const char* FailureWords = nullptr;
};

ReasonRow ReasonRowOf(TransferReason reason);
