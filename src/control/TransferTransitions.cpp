/*
 * Decides where an event takes the transfer and which action goes with it, as a pure lookup: no
 * state is kept here, and entering the phase and carrying out the action are left to the caller.
 */
#include "control/TransferTransitions.h"

namespace {

// Paused, ResumePending and the error phases count as having no live job, so JobMade leads from
// them to Opening.
bool JobLiveIn(TransferPhase phase) {
    return phase == TransferPhase::Opening || phase == TransferPhase::Copying;
}

} // namespace

std::optional<Transition> TransitionOf(TransferPhase from, TransferEvent event) {
    using enum TransferPhase;
    using enum TransferAction;
    // Tested before the switch because most cases ignore `from`: a late Started would otherwise
    // lead from Ended back to Copying.
    if (from == Ended) {
        return std::nullopt;
    }
    switch (event) {
    case TransferEvent::JobMade:
        return JobLiveIn(from) ? std::nullopt : std::optional(Transition{Opening, None});
    case TransferEvent::TargetHeld:
        return JobLiveIn(from) ? std::nullopt : std::optional(Transition{Paused, ShowTargetHeld});
    // A job reports from whatever phase it was made in: its notifications come also while a
    // stop waits for it.
    case TransferEvent::Started:
        return Transition{Copying, ShowStarted};
    case TransferEvent::Completed:
        return Transition{Idle, FinishFile};
    case TransferEvent::CompletedInStop:
        return Transition{Idle, FinishFileInStop};
    case TransferEvent::WriteError:
        return Transition{TransferPhase::WriteError, TellWriteError};
    case TransferEvent::ReadErrorResumed:
        return Transition{ResumePending, ArmResume};
    case TransferEvent::ReadError:
        return Transition{TransferPhase::ReadError, TellReadError};
    case TransferEvent::ReadErrorSkipped:
        return Transition{Idle, PassOver};
    case TransferEvent::Paused:
        return Transition{TransferPhase::Paused, ShowPaused};
    case TransferEvent::LetGo:
        return Transition{TransferPhase::Paused, ShowNotAnswering};
    case TransferEvent::QueueDone:
        // Completed has to be applied first, as it leads to Idle; QueueDone straight from Copying
        // yields nothing.
        return from == Idle ? std::optional(Transition{AllDone, TellAllDone}) : std::nullopt;
    case TransferEvent::Forgotten:
        return Transition{Idle, ForgetTransfer};
    case TransferEvent::End:
        return Transition{Ended, None};
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}
