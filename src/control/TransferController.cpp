#include "control/TransferController.h"

#include "control/DurableCopies.h"
#include "control/TransferDisplay.h"
#include "control/TransferTransitions.h"
#include "format/SizeTimeText.h"
#include "platform/qtcore/Guarded.h"
#include "platform/qtcore/Prompts.h"
#include "queue/QueueModel.h"
#include "settings/Settings.h"
#include "transfer/Downloadthread.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TransferController::TransferController(Settings& settings, QueueModel& queue, Prompts& prompts,
                                       TransferDisplay& display)
    : Values(settings), Queue(queue), Prompter(prompts), Display(display),
      Durable(std::make_unique<DurableCopies>()), JobClock(&SystemClock()) {
    QObject::connect(&ResumeTimer, &TTimer::Fired,
                     [this] { GuardedOpen(Prompter, [this] { Resume(); }); });
    SourceCheckTimer.SetInterval(1000);
    QObject::connect(&SourceCheckTimer, &TTimer::Fired,
                     [this] { GuardedOpen(Prompter, [this] { CheckSource(); }); });
}

TransferController::~TransferController() {
    End();
    EndJobs();
}

const QList<QueueEntry>& TransferController::WaitingForDisk() const {
    return Durable->Waiting();
}

void TransferController::UseDiskBatch(int files) {
    Durable->BatchFiles = files;
}

// The copies the disk took count as done from the next save on. One it did not take (it did not
// answer in time, or failed) is copied again before the rest of the queue, by a job that waits for
// the disk itself and reports a failure as a write error.
void TransferController::MakeCopiesDurable() {
    const QList<QueueEntry> failed = Durable->MakeDurable(DiskLimit);
    for (auto copy = failed.crbegin(); copy != failed.crend(); ++copy) {
        Prompter.Log(QStringLiteral("копия ещё не на диске, копируется снова: ") +
                     QFile::decodeName(copy->OutFile));
        SyncOwnTargets.push_back(copy->OutFile);
        Tally.CopyNotKept(copy->SizeBytes);
        Queue.Add(*copy);
        Queue.Move(Queue.Count() - 1, 0);
    }
}

void TransferController::Enter(TransferPhase phase) {
    ++PhasesEntered; // a box still open follows the phase it was shown in, or nothing
    if (phase != TransferPhase::ResumePending) {
        SourceCheckTimer.SetEnabled(false);
        Watch.Cancel();
    }
    CurrentPhase = phase;
    if (phase == TransferPhase::Ended) {
        ResumeTimer.SetEnabled(false);
        return; // the display may be gone
    }
    Display.ShowPhase(phase);
}

bool TransferController::JobLive() const {
    // Compared by ownership, not by address: a later job may be made where a released one was.
    return CurrentJob != nullptr &&
           (ReportedJob.owner_before(CurrentJob) || CurrentJob.owner_before(ReportedJob));
}

bool TransferController::StopLiveJob() {
    return StopLiveJobWithin(StopLimit);
}

bool TransferController::StopLiveJobWithin(milliseconds limit) {
    if (!JobLive()) {
        return true;
    }
    // The job's TransferFinished, which runs inside the wait, drops the controller's reference.
    const std::shared_ptr<TDownloadThread> job = CurrentJob;
    job->RequestStop();
    if (job->WaitFor(limit) || CurrentJob != job) {
        // Ended, or its outcome has been handled and it only returns from the notification (a
        // message box may have kept it there past the limit): it sends nothing more, so it needs
        // no letting go.
        return true;
    }
    // Timed out with its outcome still to come: let go at once, before anything else runs its
    // calls (TThread::WaitFor).
    LetGo(job);
    return false;
}

// The worker hangs in a read or an open on a share that does not answer. Its file stays the
// current transfer, paused, and goes back to the head of the queue when the queue is saved.
void TransferController::LetGo(const std::shared_ptr<TDownloadThread>& job) {
    job->LetGo();
    LetGoJobs.push_back({job, Target});
    CurrentJob.reset(); // no longer live: its outcome will never come
    Happen(TransferEvent::LetGo);
}

bool TransferController::LetGoWorkersLive() const {
    return std::any_of(LetGoJobs.begin(), LetGoJobs.end(), [](const LetGoJob& letGo) {
        const std::shared_ptr<TDownloadThread> job = letGo.Job.lock();
        return job != nullptr && !job->Finished();
    });
}

bool TransferController::TargetHeldByLetGoJob() const {
    return std::any_of(LetGoJobs.begin(), LetGoJobs.end(), [this](const LetGoJob& letGo) {
        const std::shared_ptr<TDownloadThread> job = letGo.Job.lock();
        return letGo.Target == Target && job != nullptr && !job->Finished();
    });
}

// Stops the live job, if any, and answers whether its copy completed instead of pausing: only
// a completed copy leaves a stop with no transfer under way (a pause, an error and a let-go job
// keep the file current).
bool TransferController::StopTransfer() {
    if (!JobLive()) {
        return false;
    }
    StopLiveJob();
    return CurrentPhase == TransferPhase::Idle;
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
    if (JobLive() || !TransitionOf(CurrentPhase, TransferEvent::JobMade)) {
        return;
    }
    ResumeTimer.SetEnabled(false); // so that it fires once per read error
    std::erase_if(LetGoJobs, [](const LetGoJob& letGo) { return letGo.Job.expired(); });
    if (TargetHeldByLetGoJob()) {
        // The hung copy of this file would still write under a new one; it holds the target's
        // lock until it ends, and resuming then goes on from where it got to.
        Happen(TransferEvent::TargetHeld);
        return;
    }
    // The job continues a partial target by itself.
    JobOptions options = NewJobOptions;
    options.Verify = Values.VerifyCopy;
    options.ResumeMargin = std::max(options.ResumeMargin, ResumeMargin);
    options.FromStart = CopyDiffered;
    options.SyncLater = !options.Verify && !SyncOwn && TakenEntry && TakenEntry->InFile == Source &&
                        TakenEntry->OutFile == Target && DurableCopies::Small(*TakenEntry);
    CurrentJob = TDownloadThread::Create(Source.toStdString(), Target.toStdString(),
                                         Values.BlockSize, Values.SpeedLimit,
                                         Values.SpeedCompensation, *this, *JobClock, options);
    Tally.JobMade();
    // Named from now on, so that a file that does not open is named beside its error.
    Display.ShowPaths(QFile::decodeName(Source), QFile::decodeName(Target));
    Happen(TransferEvent::JobMade);
}

void TransferController::StartNextFile() {
    // Only a job that an automatic resume started behind a dialog can still be live here; left
    // running, it would copy one file while the window names another.
    StopTransfer();
    if (CurrentPhase == TransferPhase::Ended) {
        return;
    }
    // An entry that failed in this run waits behind those it has not tried; when every one has
    // failed, the first is tried again, as the user asks.
    if (const std::optional<int> untried = Tally.FirstUntried(Queue); untried && *untried > 0) {
        Queue.Move(*untried, 0);
    }
    Display.BeginNextFile();
    Elapsed = 0;
    std::optional<QueueEntry> next = Queue.TakeFirst();
    if (!next) {
        Display.ShowQueueEmpty(); // "Продолжить" still resumes the transfer that was current
        return;
    }
    Target = next->OutFile;
    Source = next->InFile;
    Size = next->SizeBytes;
    SizeText = next->SizeFile;
    SyncOwn = SyncOwnTargets.removeOne(Target);
    TakenEntry = std::make_unique<QueueEntry>(*next);
    ResumeMargin = 0;
    CopyDiffered = next->CopyDiffers;
    TakenSizeFile = next->SizeFile;
    TakenSizeBytes = next->SizeBytes;
    LastFailedAt.reset();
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
        Tally.Reset();   // a new queue: a new run
        StartNextFile(); // the old transfer is given up; its partial target stays
    } else if (completed) {
        GoOnAfterCompletion(); // nothing chosen: the queue goes on after the finished file
    }
}

void TransferController::Forget() {
    StopLiveJob();
    // Whatever the disk did not take stays in the store as entries to copy; the load reads them.
    Durable->MakeDurable(DiskLimit);
    SyncOwnTargets.clear();
    Happen(TransferEvent::Forgotten);
}

void TransferController::End() {
    Happen(TransferEvent::End);
}

bool TransferController::EndJobs() {
    const steady_clock::time_point deadline = steady_clock::now() + StopLimit;
    const bool ended = StopLiveJobWithin(StopLimit);
    // What the disk does not take stays in the stored queue as entries to copy again.
    const QList<QueueEntry> notOnDisk = Durable->MakeDurable(DiskLimit);
    for (const QueueEntry& copy : notOnDisk) {
        Durable->Add(copy);
    }
    if (const std::shared_ptr<TDownloadThread> ending = ended ? ReportedJob.lock() : nullptr) {
        try {
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
            if (!ending->WaitFor(std::max(left, milliseconds(0)))) {
                ending->LetGo();
                LetGoJobs.push_back({ending, Target});
            }
        } catch (const std::logic_error&) {
            // Called from inside that job's own notification; its worker waits for this very
            // call and touches the controller no more once it returns.
        }
    }
    return ended && !LetGoWorkersLive();
}

void TransferController::Stage(std::shared_ptr<TDownloadThread> job, const QByteArray& source,
                               const QByteArray& target, TransferPhase phase) {
    CurrentJob = std::move(job);
    Source = source;
    Target = target;
    Size = -1; // no entry says it: the job's, once it has reported its start
    SizeText = FormatSize(Size);
    CurrentPhase = phase;
}
