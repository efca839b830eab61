// The controller's reactions to its job's notifications, outcome by outcome.
#include "control/DurableCopies.h"
#include "control/OutcomeText.h"
#include "control/QueueFigures.h"
#include "control/ReasonTable.h"
#include "control/TransferController.h"
#include "control/TransferDisplay.h"
#include "control/TransferTransitions.h"
#include "format/CountText.h"
#include "format/SizeTimeText.h"
#include "platform/qtcore/Guarded.h"
#include "platform/qtcore/Prompts.h"
#include "queue/QueueModel.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString ReadErrorMessage(const TransferDetail& detail) {
    if (const char* text = ReasonRowOf(detail.Reason).ReadErrorBox) {
        return QString::fromUtf8(text);
    }
    return QStringLiteral("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\"");
}

QString RunEndText(const RunTally& run) {
    return run.Failed().empty() ? QStringLiteral("Все файлы скачаны")
                                : QStringLiteral("Скачаны не все файлы: с ошибкой ") +
                                      FilesText(run.Failed().size());
}

} // namespace

void TransferController::TransferStarted(TDownloadThread& job) {
    GuardedOpen(Prompter, [&] {
        Happen(TransferEvent::Started, TransferEventContext{&job, nullptr, {}});
    });
}

void TransferController::ShowStarted(TransferPhase to, TDownloadThread& job) {
    const TransferSample counters = job.Sample();
    Size = counters.TotalSize;
    SizeText = FormatSize(Size);
    Tally.JobStarted(counters.Position, counters.TotalSize);
    Display.ShowStarted(PathText(job.SourceName), PathText(job.TargetName), counters.TotalSize,
                        counters.Position);
    Enter(to);
    if (job.Options.FromStart) {
        CopyDiffered = false; // copied from 0 now: a later stop leaves a partial copy to go on
    }
    const TransferDetail& detail = job.Detail();
    if (detail.Restarted || detail.ChangedDuringCopy) {
        const QString what = detail.Restarted ? RestartedText() : ChangedDuringCopyText();
        Display.ShowStatus(QStringLiteral("закачка: ") + what);
        Prompter.Log(what + QStringLiteral(": ") + PathText(job.TargetName));
    } else {
        Display.ShowStatus(QStringLiteral("закачка"));
    }
}

void TransferController::TransferProgress(TDownloadThread& job) {
    GuardedOpen(Prompter, [&] { Display.ShowProgress(job.Sample().Position); });
}

void TransferController::TransferFinished(TransferOutcome outcome) {
    // The job is no longer live, and the controller drops its reference (the worker keeps its
    // own until it returns). A stop under way has set its request and waits for it.
    ReportedJob = CurrentJob;
    std::shared_ptr<TDownloadThread> job = std::move(CurrentJob);
    const bool stopping = job != nullptr && job->StopRequested();
    TransferEventContext context{nullptr, job, job != nullptr ? job->Detail() : TransferDetail{}};
    const ReasonRow reason = ReasonRowOf(context.Detail.Reason);
    if (outcome == TransferOutcome::ReadError && reason.CopyAgainFromStart) {
        CopyDiffered = true;
    }
    if (job != nullptr) {
        Tally.ReachedPosition(job->Sample().Position);
        // The job that goes on starts a whole block before the end of what a broken read left.
        const bool brokenRead = outcome == TransferOutcome::ReadError && reason.ReadBroke;
        ResumeMargin = brokenRead ? std::max<std::int64_t>(ResumeMargin, job->Sample().BlockSize)
                       : outcome == TransferOutcome::Completed ? 0
                                                               : ResumeMargin;
    }
    if (outcome != TransferOutcome::Completed) {
        // The queue stops here for a while: the small copies before this one go on the disk now.
        GuardedOpen(Prompter, [this] { MakeCopiesDurable(); });
    }
    GuardedOpen(Prompter, [&] {
        switch (outcome) {
        case TransferOutcome::Completed:
            Happen(stopping ? TransferEvent::CompletedInStop : TransferEvent::Completed,
                   std::move(context));
            break;
        case TransferOutcome::WriteError:
            Happen(TransferEvent::WriteError, std::move(context));
            break;
        case TransferOutcome::ReadError:
            // A read error that coming back later cannot mend waits for the user. Inside a stop
            // the command that stopped the job decides what comes next, so nothing is passed over.
            if (!stopping &&
                PassesOver(context.Detail, job != nullptr ? job->Sample().Position : 0)) {
                Happen(TransferEvent::ReadErrorSkipped, std::move(context));
                break;
            }
            Happen(Values.AutoResume && !reason.RetryCannotHelp ? TransferEvent::ReadErrorResumed
                                                                : TransferEvent::ReadError,
                   std::move(context));
            break;
        case TransferOutcome::Paused:
            Happen(TransferEvent::Paused);
            break;
        }
    });
}

bool TransferController::Happen(TransferEvent event, TransferEventContext context) {
    const std::optional<Transition> row = TransitionOf(CurrentPhase, event);
    if (!row) {
        return false;
    }
    // Each action enters the row's phase where its display needs it.
    switch (row->Action) {
    case TransferAction::None:
        Enter(row->To);
        break;
    case TransferAction::ShowStarted:
        ShowStarted(row->To, *context.Started);
        break;
    case TransferAction::FinishFile:
    case TransferAction::FinishFileInStop:
        FinishCompleted(row->To, std::move(context.Finished),
                        row->Action == TransferAction::FinishFile);
        break;
    case TransferAction::TellWriteError:
        FinishWriteError(row->To, context.Detail);
        break;
    case TransferAction::ArmResume:
        ArmResume(row->To, context.Detail);
        break;
    case TransferAction::TellReadError:
        FinishReadError(row->To, context.Detail);
        break;
    case TransferAction::PassOver:
        PassOver(row->To, context.Detail);
        break;
    case TransferAction::ShowPaused:
        Enter(row->To);
        Display.ShowStatus(QStringLiteral("пауза"));
        break;
    case TransferAction::ShowNotAnswering: {
        Enter(row->To);
        const QString status = QStringLiteral("пауза, источник не отвечает");
        Display.ShowStatus(status);
        Prompter.Log(status + QStringLiteral(": ") + Source);
        break;
    }
    case TransferAction::ShowTargetHeld:
        Enter(row->To);
        Display.ShowStatus(
            QStringLiteral("пауза, прежнее копирование этого файла ещё не завершилось"));
        break;
    case TransferAction::TellAllDone:
        FinishRun(row->To);
        break;
    case TransferAction::ForgetTransfer:
        Source.clear();
        Target.clear();
        CopyDiffered = false;
        LastFailedAt.reset();
        Tally.Reset(); // another queue: another run
        Enter(row->To);
        break;
    }
    return true;
}

void TransferController::FinishCompleted(TransferPhase to, std::shared_ptr<TDownloadThread> job,
                                         bool goOn) {
    // An unattended run's log names each file done, as it names each one that failed.
    Prompter.Log(QStringLiteral("Файл скачан: ") + QFile::decodeName(Target));
    if (job != nullptr && job->Options.SyncLater) {
        // Stored as it was taken from the queue, so that the save finds it where it left it.
        const bool taken =
            TakenEntry && TakenEntry->InFile == Source && TakenEntry->OutFile == Target;
        Durable->Add(taken ? *TakenEntry : QueueEntry::Of(Source, QString(), Target));
    }
    TakenEntry.reset();
    Display.ShowCompleted();
    Tally.FileCopied(Target);
    CopyDiffered = false;
    Source.clear();
    Target.clear();
    Enter(to);
    {
        // One last tick of the finished job: it shows the zeroed sizes and speed, and the tuned
        // block size and compensation come back into the settings.
        CurrentJob = std::move(job); // in Idle: Downloading() while the tick is shown
        struct Release {
            TransferController& Control;
            ~Release() { Control.CurrentJob.reset(); }
        } release{*this};
        Display.ShowTick();
    }
    if (goOn) {
        GoOnAfterCompletion(); // else the command that stopped the job goes on, from Idle
    }
}

void TransferController::GoOnAfterCompletion() {
    // The finished file leaves the stored queue before the next one is taken, so that a crash
    // from here on neither loses a file nor copies the finished one again; the display's save
    // records such a step with one small value, so this costs the same for any length of queue.
    // (While the window's writer compacts a long queue on its thread, the step lands once it is
    // done: a crash meanwhile copies the files finished since again, and loses none.)
    // Before the automatic close the queue is saved whatever AutoSave says, so that the store
    // holds the empty queue. A store that fails says so and the queue goes on.
    // The run is over when every entry left has failed in it (with SkipFailed; else when none is
    // left).
    if (CurrentPhase != TransferPhase::Idle) {
        return; // the program ends
    }
    const std::optional<int> next = Tally.FirstUntried(Queue);
    if (Durable->Due() || !next || !DurableCopies::Small(Queue.At(*next))) {
        MakeCopiesDurable(); // what the disk did not take is queued again
    }
    const bool runOver = !Tally.FirstUntried(Queue);
    const bool closing = runOver && Values.AutoCloseWindow;
    if (Values.AutoSave || closing) {
        GuardedOpen(Prompter, [this] { Display.SaveQueue(); });
    }
    if (!runOver) {
        StartNextFile();
    } else if (closing) {
        const RunTally run = std::exchange(Tally, RunTally());
        TellRun(run, false, [] {});
        if (run.Failed().empty()) {
            Display.CloseWindow();
        } else {
            Display.EndRun(1); // the failed files wait in the queue
        }
    } else {
        Happen(TransferEvent::QueueDone);
    }
}

bool TransferController::PassesOver(const TransferDetail& detail, std::int64_t position) {
    const ReasonRow reason = ReasonRowOf(detail.Reason);
    if (!Values.SkipFailed || !reason.FailsTheFileAlone) {
        return false;
    }
    if (detail.Reason == TransferReason::NoLogin && !Prompter.Unattended()) {
        return false; // the user is asked for the login first
    }
    if (reason.PassOverAtOnce) {
        return true;
    }
    const bool further = !LastFailedAt || position > *LastFailedAt;
    LastFailedAt = position;
    // A resume time of 0 never resumes.
    return !(Values.AutoResume && Values.ResumeTime > 0 && further);
}

void TransferController::PassOver(TransferPhase to, const TransferDetail& detail) {
    const QString reason = FailureReason(detail);
    const QByteArray name = Source.mid(Source.lastIndexOf('/') + 1);
    Prompter.Log(QStringLiteral("Файл пропущен: ") + PathText(Concerning(detail).Path) +
                 QStringLiteral(": ") + reason);
    QueueEntry entry =
        QueueEntry::Of(Source, TakenSizeFile.isEmpty() ? FormatSize(TakenSizeBytes) : TakenSizeFile,
                       Target, TakenSizeBytes);
    entry.CopyDiffers = CopyDiffered;
    entry.FailedReason = reason;
    Tally.FileFailed({Source, Target, reason});
    Source.clear();
    Target.clear();
    CopyDiffered = false;
    ResumeMargin = 0;
    LastFailedAt.reset();
    Queue.Add(entry); // tried again in the next run
    Enter(to);
    Display.ShowPaths({}, {});
    Display.ShowStatus(QStringLiteral("файл пропущен: ") + QFile::decodeName(name) +
                       QStringLiteral(": ") + reason);
    GoOnAfterCompletion();
}

void TransferController::FinishRun(TransferPhase to) {
    Enter(to);
    Display.ShowStatus(QStringLiteral("бездействие"));
    const RunTally run = std::exchange(Tally, RunTally());
    // Nobody is there to choose more files; the failed ones wait in the queue.
    TellRun(run, true, [this, status = run.Failed().empty() ? 0 : 1] { EndUnattendedRun(status); });
}

void TransferController::TellRun(const RunTally& run, bool box, std::function<void()> afterwards) {
    const QString text = RunEndText(run);
    const QString summary = RunSummaryText(run);
    Display.NotifyDesktop(text + u'\n' + summary);
    if (Prompter.Unattended()) {
        Prompter.Log(text);
        Prompter.Log(summary);
        for (const FailedFile& failed : run.Failed()) {
            Prompter.Log(QStringLiteral("Не скопирован: ") + QFile::decodeName(failed.Source) +
                         QStringLiteral(": ") + failed.Reason);
        }
        afterwards();
        return;
    }
    if (!box) {
        afterwards();
        return;
    }
    // The box of a queue done whole says only that, as it always did.
    OpenBox(run.Failed().empty() ? text : text + QStringLiteral("\n\n") + summary,
            run.Failed().empty() ? MessageIcon::None : MessageIcon::Error, std::move(afterwards));
}

void TransferController::Tell(const QString& text, MessageIcon icon, const TransferDetail& detail,
                              std::function<void()> afterwards) {
    Display.NotifyDesktop(NoticeText(text, detail));
    if (Prompter.Unattended()) {
        Prompter.Log(LogLine(text, detail));
        afterwards();
        return;
    }
    OpenBox(BoxText(text, detail), icon, std::move(afterwards));
}

void TransferController::OpenBox(const QString& text, MessageIcon icon,
                                 std::function<void()> afterwards) {
    // Without a loop of its own the box holds nothing up: the worker returns from its
    // notification, and a timer, a signal or a command may change the phase while it shows.
    Prompter.OpenMessage(text, QString(), icon,
                         [this, alive = std::weak_ptr<bool>(Alive), entered = PhasesEntered,
                          afterwards = std::move(afterwards)] {
                             if (!alive.expired() && PhasesEntered == entered) {
                                 GuardedOpen(Prompter, afterwards);
                             }
                         });
}

// A failure that names no file of its own (one inside the job) concerns the current source.
TransferDetail TransferController::Concerning(const TransferDetail& detail) const {
    TransferDetail named = detail;
    if (named.Path.empty()) {
        named.Path = Source.toStdString();
    }
    return named;
}

// An unattended run that cannot go on by itself ends instead of waiting to be killed.
void TransferController::EndUnattendedRun(int exitStatus) {
    if (Prompter.Unattended()) {
        Display.EndRun(exitStatus);
    }
}

// Never resumed automatically and never with the sound, whatever the settings say.
void TransferController::FinishWriteError(TransferPhase to, const TransferDetail& detail) {
    Enter(to);
    Display.ShowStatus(WithReason(QStringLiteral("ошибка записи, нажмите \"Продолжить\""), detail));
    Tell(QStringLiteral("Ошибка записи файла"), MessageIcon::None, Concerning(detail),
         [this] { EndUnattendedRun(1); });
}

// A source or target that did not open comes here too, with its automatic resumption.
void TransferController::ArmResume(TransferPhase to, const TransferDetail& detail) {
    Enter(to);
    // Fires once: Resume stops it. An interval of 0 never fires at all.
    const std::int64_t milliseconds = std::clamp<std::int64_t>(
        std::int64_t{Values.ResumeTime} * 1000, 0, std::numeric_limits<int>::max());
    ResumeTimer.SetEnabled(false); // a full period from now
    ResumeTimer.SetInterval(static_cast<int>(milliseconds));
    ResumeTimer.SetEnabled(true);
    const QString status =
        WithReason(QStringLiteral("ошибка чтения, пауза ") + QString::number(Values.ResumeTime) +
                       QStringLiteral(" секунд"),
                   detail);
    Display.ShowStatus(status);
    Prompter.Log(LogLine(status, detail));
    if (Values.PlayErrorSound) {
        Prompter.PlayAlert();
    }
    if (milliseconds == 0) {
        EndUnattendedRun(1); // a timer of 0 never resumes
    } else if (ReasonRowOf(detail.Reason).SourceAtFault) {
        SourceCheckTimer.SetEnabled(true); // resumes as soon as the source is back
    }
}

void TransferController::FinishReadError(TransferPhase to, const TransferDetail& detail) {
    Enter(to);
    const QString status =
        WithReason(QStringLiteral("ошибка чтения, нажмите \"Продолжить\""), detail);
    if (detail.Reason == TransferReason::NoLogin && !Prompter.Unattended()) {
        Display.ShowStatus(status);
        AskLoginLater(detail.Login);
        return;
    }
    if (Values.PlayErrorSound) {
        Prompter.PlayAlert();
    }
    Tell(ReadErrorMessage(detail), MessageIcon::Error, Concerning(detail), [this, status] {
        Display.ShowStatus(status);
        EndUnattendedRun(1);
    });
}

// The login dialog waits for the user in a loop of its own, so it is asked from the program's
// loop once the job's notification has returned; a login given resumes the transfer, which finds
// it among the jobs' logins. What the user did meanwhile (another file, a pause) comes first.
void TransferController::AskLoginLater(const SmbLoginRequest& request) {
    QTimer::singleShot(0, &LoginReceiver, [this, request, entered = PhasesEntered] {
        if (PhasesEntered != entered) {
            return;
        }
        GuardedOpen(Prompter, [&] {
            if (Display.AskLogin(request) && PhasesEntered == entered) {
                Resume();
            }
        });
    });
}

// While a read error waits for its automatic resume: is the source back?
void TransferController::CheckSource() {
    if (CurrentPhase != TransferPhase::ResumePending || JobLive()) {
        SourceCheckTimer.SetEnabled(false);
        return;
    }
    Watch.Start(QFile::encodeName(Source).toStdString(), QFile::encodeName(Target).toStdString(),
                [this] {
                    if (CurrentPhase == TransferPhase::ResumePending && !JobLive()) {
                        GuardedOpen(Prompter, [this] { Resume(); });
                    }
                });
}
