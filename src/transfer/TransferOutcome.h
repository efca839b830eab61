#pragma once

#include "platform/smb/SmbLogin.h"

#include <cstdint>
#include <string>

// How a transfer job ended; the values are those the window and the store know.
enum class TransferOutcome : std::int32_t {
    Completed = 0,  // read to the end, and the target holds exactly the source's size
    WriteError = 1, // the target took fewer bytes than given, or there is no room for the copy
    ReadError = 2,  // a file did not open, the source ended at another size, or the job failed
    Paused = 3,     // the stop request was seen before a block
};

// Why a job ended as it did, beyond its outcome: for the window's status and for the stderr line
// of an unattended run. What the controller makes of each is its row in control/ReasonTable.cpp,
// which does not build while a reason lacks one.
enum class TransferReason : std::int32_t {
    None,           // Completed or Paused: nothing to add
    SourceOpen,     // ReadError: the source did not open or could not be asked (Error)
    SourceNotFile,  // ReadError: the source is a folder, FIFO, socket or device
    TargetOpen,     // ReadError: the target did not open, or could not be sized or emptied (Error)
    TargetIsSource, // ReadError: the target is the source itself (same path, a link to it)
    TargetLocked,   // ReadError: another job, in this process or another, is writing the target
    NoRoom,         // WriteError: the target's file system lacks room (Needed, Free)
    Read,           // ReadError: a read from the source failed (Error)
    Write,          // WriteError: a write to the target failed or fell short (Error)
    SizeChanged,    // ReadError: the source ended at another size than it had when opened
    CopyDiffers,    // ReadError: the target read back from the disk differs from the source
    SourceChanging, // ReadError: the source changed during the copy, and again during its new copy
    Failure,        // ReadError: an unexpected failure inside the job (no memory, a notification)
    NoLogin,        // ReadError: the SMB server let no login in (Login says which it asks for)
};

// The outcome's detail, set before the job's finish notification.
struct TransferDetail {
    TransferReason Reason = TransferReason::None;
    int Error = 0;           // the system's error number behind the reason, 0 when none
    std::string Path;        // the file the reason concerns (source or target), as bytes
    std::int64_t Needed = 0; // NoRoom: bytes still to write
    std::int64_t Free = 0;   // NoRoom: bytes free for this user on the target's file system
    // Set before the start notification: the target was not a partial copy of this source (its
    // bytes before the resume offset differ), so the copy starts again from 0.
    bool Restarted = false;
    // Set before a second start notification: the source changed while it was copied (its size or
    // times), so the copy went back to where a new start would go on, checked against the new
    // version.
    bool ChangedDuringCopy = false;
    // NoLogin: the login the server asks for; Refused when it refused the one given last.
    SmbLoginRequest Login;

    // The system's text for Error (strerror), empty when Error is 0.
    std::string ErrorText() const;
};
