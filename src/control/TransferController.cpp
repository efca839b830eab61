#include "control/TransferController.h"

#include "control/TransferDisplay.h"
#include "platform/qtcore/Guarded.h"
#include "platform/qtcore/Prompts.h"
#include "queue/PathText.h"
#include "queue/QueueModel.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

QString PathText(const std::string& path) {
    return PathText(QByteArray::fromStdString(path));
}

} // namespace

TransferController::TransferController(Settings& settings, QueueModel& queue, Prompts& prompts,
                                       TransferDisplay& display)
    : Values(settings), Queue(queue), Prompter(prompts), Display(display) {
    QObject::connect(&ResumeTimer, &TTimer::Fired,
                     [this] { Guarded(Prompter, [this] { Resume(); }); });
}

TransferController::~TransferController() {
    EndJobs();
}

void TransferController::Enter(TransferPhase phase) {
    CurrentPhase = phase;
    Display.ShowPhase(phase);
}

bool TransferController::JobLive() const {
    // Compared by ownership, not by address: a later job may be made where a released one was.
    return CurrentJob != nullptr &&
           (ReportedJob.owner_before(CurrentJob) || CurrentJob.owner_before(ReportedJob));
}

void TransferController::StopLiveJob() {
    if (!JobLive()) {
        return;
    }
    // The job's TransferFinished, which runs inside the wait, drops the controller's reference.
    const std::shared_ptr<TDownloadThread> job = CurrentJob;
    job->RequestStop();
    job->WaitFor();
}

// Stops the live job, if any, and answers whether its copy completed instead of pausing.
bool TransferController::StopTransfer() {
    CompletedInStop = false;
    StopLiveJob();
    return std::exchange(CompletedInStop, false);
}

void TransferController::Pause() {
    if (!JobLive()) {
        Resume();
        return;
    }
    if (StopTransfer()) {
        GoOnAfterCompletion(); // the file is done: what would have followed it follows now
    }
}

void TransferController::Resume() {
    if (JobLive()) {
        return;
    }
    ResumeTimer.SetEnabled(false); // so that it fires once per read error
    // The job continues a partial target by itself.
    CurrentJob = TDownloadThread::Create(
        Source.toStdString(), Target.toStdString(), Values.BlockSize, Values.SpeedLimit,
        Values.SpeedCompensation, *this, SystemClock(), JobOptions);
    Enter(TransferPhase::Opening);
}

void TransferController::StartNextFile() {
    // Only a job that an automatic resume started behind a dialog can still be live here; left
    // running, it would copy one file while the window names another.
    StopTransfer();
    Display.BeginNextFile();
    Elapsed = 0;
    std::optional<QueueEntry> next = Queue.TakeFirst();
    if (!next) {
        Display.ShowQueueEmpty(); // "Продолжить" still resumes the transfer that was current
        return;
    }
    Target = next->OutFile;
    Source = next->InFile;
    Display.ShowNextFileAvailable(Queue.Count() > 0);
    Resume();
}

void TransferController::NextFile() {
    // Paused or completed meanwhile, the file that was current is left behind either way; its
    // partial target stays on disk.
    StopTransfer();
    StartNextFile();
    if (Values.AutoSave) {
        Display.SaveQueue();
    }
}

void TransferController::ChooseAndDownload(const std::function<bool()>& choose) {
    const bool completed = JobLive() && StopTransfer();
    if (choose()) {
        StartNextFile(); // the old transfer is given up; its partial target stays
    } else if (completed) {
        GoOnAfterCompletion(); // nothing chosen: the queue goes on after the finished file
    }
}

void TransferController::Forget() {
    StopLiveJob();
    Source.clear();
    Target.clear();
    Enter(TransferPhase::Idle);
}

void TransferController::EndJobs() {
    StopTransfer();
    if (const std::shared_ptr<TDownloadThread> ending = ReportedJob.lock()) {
        try {
            ending->WaitFor();
        } catch (const std::logic_error&) {
            // Called from inside that job's own notification; its worker waits for this very
            // call and touches the controller no more once it returns.
        }
    }
}

void TransferController::Stage(std::shared_ptr<TDownloadThread> job, const QByteArray& source,
                               const QByteArray& target, TransferPhase phase) {
    CurrentJob = std::move(job);
    Source = source;
    Target = target;
    CurrentPhase = phase;
}

void TransferController::TransferStarted(TDownloadThread& job) {
    Guarded(Prompter, [&] {
        const TTransferSample counters = job.Sample();
        Display.ShowStarted(PathText(job.SourceName), PathText(job.TargetName), counters.TotalSize,
                            counters.Position);
        Enter(TransferPhase::Copying);
        Display.ShowStatus(QStringLiteral("закачка"));
    });
}

void TransferController::TransferProgress(TDownloadThread& job) {
    Guarded(Prompter, [&] { Display.ShowProgress(job.Sample().Position); });
}

void TransferController::TransferFinished(TransferOutcome outcome) {
    // The job is no longer live, and the controller lets it go. A stop under way has set its
    // request and waits for it.
    ReportedJob = CurrentJob;
    std::shared_ptr<TDownloadThread> job = std::move(CurrentJob);
    const bool stopping = job != nullptr && job->StopRequested();
    Guarded(Prompter, [&] {
        switch (outcome) {
        case TransferOutcome::Completed:
            FinishCompleted(std::move(job), stopping);
            break;
        case TransferOutcome::WriteError:
            FinishWriteError();
            break;
        case TransferOutcome::ReadError:
            FinishReadError();
            break;
        case TransferOutcome::Paused:
            FinishPaused();
            break;
        }
    });
}

void TransferController::FinishCompleted(std::shared_ptr<TDownloadThread> job, bool stopping) {
    Display.ShowCompleted();
    Source.clear();
    Target.clear();
    Enter(TransferPhase::Idle);
    {
        // One last tick of the finished job: it shows the zeroed sizes and speed, and the tuned
        // block size and compensation come back into the settings.
        CurrentJob = std::move(job);
        FinalSample = true;
        struct Release {
            TransferController& Control;
            ~Release() {
                Control.FinalSample = false;
                Control.CurrentJob.reset();
            }
        } release{*this};
        Display.ShowTick();
    }
    if (stopping) {
        CompletedInStop = true; // the operation that stopped the job goes on
        return;
    }
    GoOnAfterCompletion();
}

void TransferController::GoOnAfterCompletion() {
    if (Queue.Count() > 0) {
        StartNextFile();
    } else if (Values.AutoCloseWindow) {
        Display.SaveQueue(); // whatever AutoSave says: the saved queue is what is left, none
        Display.CloseWindow();
    } else {
        Enter(TransferPhase::AllDone);
        Display.ShowStatus(QStringLiteral("бездействие"));
        Tell(QStringLiteral("Все файлы скачаны"), MessageIcon::None);
    }
}

// Never resumed automatically and never with the sound, whatever the settings say.
void TransferController::FinishWriteError() {
    Enter(TransferPhase::WriteError);
    Display.ShowStatus(QStringLiteral("ошибка записи, нажмите \"Продолжить\""));
    Tell(QStringLiteral("Ошибка записи файла"), MessageIcon::None);
}

// A source or target that did not open comes here too, automatic resumption included.
void TransferController::FinishReadError() {
    if (Values.AutoResume) {
        Enter(TransferPhase::ResumePending);
        // Fires once: Resume stops it. An interval of 0 never fires at all.
        const std::int64_t milliseconds = std::clamp<std::int64_t>(
            std::int64_t{Values.ResumeTime} * 1000, 0, std::numeric_limits<int>::max());
        ResumeTimer.SetEnabled(false); // a full period from now
        ResumeTimer.SetInterval(static_cast<int>(milliseconds));
        ResumeTimer.SetEnabled(true);
        Display.ShowStatus(QStringLiteral("ошибка чтения, пауза ") +
                           QString::number(Values.ResumeTime) + QStringLiteral(" секунд"));
        if (Values.PlayErrorSound) {
            Prompter.PlayAlert();
        }
        return;
    }
    Enter(TransferPhase::ReadError);
    if (Values.PlayErrorSound) {
        Prompter.PlayAlert();
    }
    Tell(QStringLiteral("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\""),
         MessageIcon::Error);
    Display.ShowStatus(QStringLiteral("ошибка чтения, нажмите \"Продолжить\""));
}

void TransferController::Tell(const QString& text, MessageIcon icon) {
    Display.NotifyDesktop(text);
    Prompter.ShowMessage(text, QString(), icon);
}

void TransferController::FinishPaused() {
    Enter(TransferPhase::Paused);
    Display.ShowStatus(QStringLiteral("пауза"));
}
