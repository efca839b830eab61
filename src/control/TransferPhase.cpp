/*
 * Turns a phase into the state of the transfer controls by a lookup that keeps nothing between
 * calls.
 */
#include "control/TransferPhase.h"

std::optional<PhaseControls> ControlsOf(TransferPhase phase) {
    const QString pause = QStringLiteral("Пауза");
    const QString resume = QStringLiteral("Продолжить");
    switch (phase) {
    case TransferPhase::Opening:
    case TransferPhase::Ended:
        return std::nullopt;
    case TransferPhase::Copying:
        return PhaseControls{false, true, pause, true, false};
    // A stopped transfer keeps the pause button enabled under the resume caption, because Pause()
    // without a live job resumes.
    case TransferPhase::Paused:
    case TransferPhase::ResumePending:
    case TransferPhase::ReadError:
    case TransferPhase::WriteError:
        return PhaseControls{true, true, resume, false, true};
    case TransferPhase::Idle:
    case TransferPhase::AllDone:
        break;
    }
    // Idle and AllDone land here: with nothing to pause or resume, only downloading is enabled.
    return PhaseControls{true, false, pause, false, false};
}
