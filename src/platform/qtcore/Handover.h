#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What a later start of the program on the same store asks of the one that owns the queue.
struct Handover {
    enum class Kind : std::int32_t {
        Show = 0,     // no arguments: bring the window forward
        Files = 1,    // files to queue behind the running queue
        Continue = 2, // "-continue": start the queue if nothing runs
    };
    Kind What = Kind::Show;
    QByteArrayList Files;       // absolute paths as the sender's argv gave them (any bytes)
    QByteArray ActivationToken; // XDG_ACTIVATION_TOKEN of the sender, for Wayland
    QByteArray StartupId;       // DESKTOP_STARTUP_ID of the sender, for X11
    // The delivery, not the request: the same Id for every try of one start, so that an owner
    // that gets two tries (a slow bus, then a socket) keeps the request once; and the time of the
    // steady clock (the system's monotonic clock, the same in every process) after which the
    // sender no longer waits for the answer, so that an owner that comes back from a stop does
    // not act on what the start already reported as not handed over. 0: none.
    std::uint64_t Id = 0;
    std::int64_t AnswerByNs = 0;

    // The same request, however it was delivered.
    bool operator==(const Handover& other) const {
        return What == other.What && Files == other.Files &&
               ActivationToken == other.ActivationToken && StartupId == other.StartupId;
    }
};

// Whether an answer to `handover` given now would still reach its sender in time, `margin` being
// what the answer's way back may take.
bool AnswerStillAwaited(const Handover& handover, std::chrono::nanoseconds margin);
void AwaitAnswerUntil(Handover& handover, std::chrono::steady_clock::time_point deadline);

// The owner's acknowledgement.
enum class HandoverAnswer : std::int32_t {
    Taken = 0,       // the window has it
    Unattended = 1,  // the owner runs without a window; a "-continue" has nothing to add
    NeedsWindow = 2, // refused: the owner runs without a window, and this start needs one
    Closing = 3,     // refused: the owner is ending; its lock comes free in a moment
    Late = 4,        // refused: the sender stopped waiting before the owner came to it
};

// The request as bytes, for a socket; none when `bytes` is not one.
QByteArray EncodeHandover(const Handover& handover);
std::optional<Handover> DecodeHandover(const QByteArray& bytes);

// How an attempt to hand over ended.
struct HandoverSent {
    enum class Result {
        NoOwner,  // nobody listens there (no socket, a stale one, no such bus name)
        Answered, // the owner acknowledged; see Answer
        NoAnswer, // somebody listens but gave no answer before the deadline
    };
    Result What = Result::NoOwner;
    HandoverAnswer Answer = HandoverAnswer::Taken;
    std::string Problem; // what went wrong, for the message; empty when answered
};

using HandoverDeadline = std::chrono::steady_clock::time_point;

// Where a start finds the owner of the store at `storePath`: a key derived from the path, so that
// runs on other stores (another XDG_CONFIG_HOME) never meet.
std::string InstanceKey(const std::string& storePath);
