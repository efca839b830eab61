#pragma once

#include "platform/qtcore/FileChooser.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QDialog;

enum class MessageIcon { None, Information, Warning, Error };

// Everything that waits for the user in a modal window, and everything that leaves the process,
// goes through here: the program uses QtPrompts, widget tests a scripted stand-in that answers
// and records. Every message box has one OK button.
//
// What may re-enter. ShowMessage, ShowError, ExecDialog and ExecFileDialog wait for the user in an
// event loop of their own, in which timers, termination signals and a job's notifications run
// again: they belong to a handler of the user's own (a click, a menu command, the start-up), never
// to a job's notification, a timer or a stop's wait. OpenMessage and OpenError run no loop: they
// show the box and return at once, and what follows the box runs later in `closed`, from the
// program's own loop; the program goes on meanwhile, and `closed` must check that what it follows
// still holds. Whatever is open when the main window closes (the user's "Выход", a termination
// signal) is dismissed as the user would dismiss it: a dialog is cancelled, a box answered OK.
class Prompts {
public:
    Prompts() = default;
    Prompts(const Prompts&) = delete;
    Prompts& operator=(const Prompts&) = delete;
    virtual ~Prompts() = default;

    virtual void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // The application's standard error box: the message with the error icon under the caption
    // "Netcarry", and the same line on stderr.
    virtual void ShowError(const QString& message) = 0;
    // As ShowMessage and ShowError, without waiting: `closed` (may be empty) runs once the box has
    // been dismissed; at once when no one can answer (Unattended).
    virtual void OpenMessage(const QString& text, const QString& caption, MessageIcon icon,
                             std::function<void()> closed) = 0;
    virtual void OpenError(const QString& message) = 0;
    // Shows the dialog modally and returns its result (QDialog::Accepted, Rejected, ...).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // Shows an open or save dialog modally; the chosen paths, or nothing when cancelled. The
    // dialog keeps its directory and file name for the next use.
    virtual std::optional<QStringList> ExecFileDialog(FileChooser& dialog) = 0;
    // The desktop's alert sound, without waiting for it.
    virtual void PlayAlert() = 0;
    // Starts a program without arguments and without waiting; a failure is not reported.
    virtual void StartProgram(const QString& path) = 0;
    // No one watches the screen (cron, a systemd unit): a box is answered at once, and what the
    // user would have read goes to the log.
    virtual bool Unattended() const { return false; }
    // One line for the log of an unattended run; nothing on screen.
    virtual void Log(const QString& line) { static_cast<void>(line); }
    // The characters of the status line an unattended run shows on a terminal, redrawn about
    // once a second; 0 where none is shown (a window, a log file or a pipe, TERM=dumb).
    virtual std::int32_t StatusWidth() const { return 0; }
    // That status line; the next line of the log takes its place.
    virtual void ShowStatusLine(const QString& line) { static_cast<void>(line); }
};
