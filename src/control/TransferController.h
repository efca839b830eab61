#pragma once

#include "control/QueueFigures.h"
#include "control/RunTally.h"
#include "control/SourceWatch.h"
#include "control/TransferPhase.h"
#include "control/TransferTransitions.h"
#include "platform/qtcore/Prompts.h"
#include "platform/qtcore/TTimer.h"
#include "transfer/JobOptions.h"
#include "transfer/TransferForm.h"
#include "transfer/TransferOutcome.h"
#include "transfer/TransferState.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DurableCopies;
class QueueModel;
class TimeSource;
struct QueueEntry;
class TDownloadThread;
class TransferDisplay;
struct Settings;

// What an event of the table brings with it: the job that started, the job that finished and
// its detail.
struct TransferEventContext {
    TDownloadThread* Started = nullptr;
    std::shared_ptr<TDownloadThread> Finished;
    TransferDetail Detail;
};

// The control of transfers: owns the live job, the current entry, the elapsed time, the resume
// timer and the phase; receives the job's notifications and reacts to each outcome; carries out
// pause, resume, next file, choose-and-download and stop. It asks the user only through Prompts
// and shows itself only through its TransferDisplay.
//
// A job is live from its creation until its outcome reaches TransferFinished; the controller holds
// at most one and drops it there. Every operation that starts another transfer stops the live job
// first, so two jobs never copy at once, whatever the user clicks while a job still opens its
// files.
//
// A stop waits a bounded time (StopLimit) for the worker. A worker that has not ended by then
// hangs in a read from a share that stopped answering: the controller lets its job go and treats
// it as paused, so the operation that asked for the stop goes on and the window never freezes.
// Nothing of that job reaches the controller any more; it keeps its target locked until its
// worker ends, and until then the controller starts no job for that target.
//
// A stop can end with Completed: the block under way was the last one. The reaction then finishes
// the file but does not go on to the next entry, since the operation that stopped the job is
// about to decide what comes next; going on there as well would start a second job or take a row
// that nobody copies.
//
// Where the transfer stands is the phase alone, and every change of it is a row of the table
// TransitionOf (TransferTransitions.h), entered through Happen. Beside it the controller keeps
// what it holds, not state: the current job (also a completed one while its last tick shows),
// the last job that reported (the end waits for its worker), the jobs it let go, the current
// transfer's own data (its paths, its size, its resume margin, whether its last copy differed)
// and what the tick last said of the job.
class TransferController final : public TransferForm {
public:
    TransferController(Settings& settings, QueueModel& queue, Prompts& prompts,
                       TransferDisplay& display);
    ~TransferController();
    TransferController(const TransferController&) = delete;
    TransferController& operator=(const TransferController&) = delete;

    TransferPhase Phase() const { return CurrentPhase; }
    // From the job's start until its outcome has been handled; the tick samples the job only then.
    // A completed file's job held in Idle is its last tick, being shown.
    bool Downloading() const {
        return CurrentPhase == TransferPhase::Copying ||
               (CurrentPhase == TransferPhase::Idle && CurrentJob != nullptr);
    }
    bool JobLive() const;
    // The current job, or none; also a finished one while its last tick is shown.
    const std::shared_ptr<TDownloadThread>& Job() const { return CurrentJob; }
    // The full paths of the current transfer, as the file system's bytes; empty when there is none.
    const QByteArray& CurrentSource() const { return Source; }
    const QByteArray& CurrentTarget() const { return Target; }
    // The last copy of the current transfer differed from its source: its next job copies from 0.
    // The queue's save keeps it with the entry.
    bool CurrentCopyDiffers() const { return CopyDiffered; }
    // Why the current transfer's last try failed in an earlier run, as its entry said: the queue's
    // save keeps it with the entry until a try of this run ends otherwise.
    QString CurrentFailedReason() const;
    // Completed copies whose data is still on its way to the disk, oldest first: the queue's save
    // stores them in front of the current transfer, still to copy (DurableCopies.h).
    const QList<QueueEntry>& WaitingForDisk() const;
    // How long the controller waits for the disk to take a batch of small copies.
    AskLimit DiskLimit = DefaultAskLimit;
    // For tests: how many small copies a batch holds at most.
    void UseDiskBatch(int files);
    // Ticks since the current file was started.
    std::int32_t ElapsedSeconds() const { return Elapsed; }
    void SetElapsedSeconds(std::int32_t seconds) { Elapsed = seconds; }
    // Fires once after a read error when automatic resumption is on, and resumes.
    TTimer ResumeTimer;
    // While a read error of the source waits for the resume timer, fires about once a second: a
    // check off the UI thread asks whether the source is back, and when it is, the transfer
    // resumes at once.
    TTimer SourceCheckTimer;
    const SourceWatch& Watcher() const { return Watch; }
    // For tests: how the source is checked, and how long a check may take.
    void UseSourceCheck(SourceWatch::Check check, AskLimit limit = DefaultAskLimit) {
        Watch.UseCheck(std::move(check));
        Watch.Limit = limit;
    }
    // How long a stop waits for a worker before it lets the job go.
    std::chrono::milliseconds StopLimit{3000};
    // For tests: the clock of the jobs made from now on.
    void UseClock(TimeSource& clock) { JobClock = &clock; }
    // How every job is created (its Verify comes from the settings); a test that steps through
    // the blocks makes each wait for its progress notification.
    JobOptions NewJobOptions;

    // The commands.
    void Pause();  // a live job stopped; without one, the current transfer resumed
    void Resume(); // a job for the current transfer, unless one is live
    void NextFile();
    void StartNextFile();
    // A live job stopped, then `choose` (the dialogs, which fill the queue): true starts the
    // queue's first file; false goes on after a file the stop found complete.
    void ChooseAndDownload(const std::function<bool()>& choose);
    // Sets the live job's stop request and waits for its worker, running that job's notifications
    // and nothing else, for at most StopLimit. Answers true when the worker ended (or no job was
    // live): its outcome has been handled. False when it hung and was let go: the transfer is
    // paused, with a status that says the source does not answer.
    bool StopLiveJob();
    // A live job stopped and the current transfer given up, as before the queue is loaded anew.
    void Forget();
    // The program ends, its queue saved: from now on no job starts and nothing is shown; a command
    // that a dialog held until the end (its dialog dismissed by it) does nothing more.
    void End();
    // The end of the program: a live job stopped, and the worker of one whose outcome has just
    // been handled waited for while it returns from its last notification, both within one
    // StopLimit. Answers false when a worker was let go and still runs: the process may then end
    // without it (it touches nothing of the controller's), once the queue and settings are saved.
    bool EndJobs();
    // A worker that was let go still runs (it keeps its target locked meanwhile).
    bool LetGoWorkersLive() const;

    // The once-a-second tick, while Downloading(): a changed speed limit posted to the job, its
    // speed measured (the sample's AverageSpeed), the tuned block size and compensation taken back
    // into the settings.
    TransferSample Tick();
    // The current transfer's size, as the queue's save keeps it with the entry: its job's once
    // one has reported its start, else what its queue entry said (-1 when not known).
    std::int64_t CurrentSize() const;
    QString CurrentSizeText() const;
    // What this run of the queue has done so far.
    const RunTally& ThisRun() const { return Tally; }
    // What is left of the whole queue, with `sample` of the current job (what is left of it counts
    // while it copies).
    QueueFigures WholeQueueFigures(const TransferSample& sample) const;

    // Takes over `job` as the current one with its transfer, in `phase`, as a tool that draws the
    // window in the middle of a copy or a test that sets one up needs it.
    void Stage(std::shared_ptr<TDownloadThread> job, const QByteArray& source,
               const QByteArray& target, TransferPhase phase);

    // The job's notifications, on the UI thread while its worker waits.
    void TransferStarted(TDownloadThread& job) override;
    void TransferProgress(TDownloadThread& job) override;
    void TransferFinished(TransferOutcome outcome) override;

private:
    void Enter(TransferPhase phase);
    bool StopTransfer();
    bool StopLiveJobWithin(std::chrono::milliseconds limit);
    void LetGo(const std::shared_ptr<TDownloadThread>& job);
    bool TargetHeldByLetGoJob() const;
    // The one way the phase changes: the event looked up in the table (TransitionOf) from the
    // current phase, and the row's action done, which enters the row's phase. Answers false, and
    // does nothing, when the table has no row.
    bool Happen(TransferEvent event, TransferEventContext context);
    bool Happen(TransferEvent event) { return Happen(event, TransferEventContext{}); }
    // The actions of the table's rows, each entering `to`.
    void ShowStarted(TransferPhase to, TDownloadThread& job);
    void FinishCompleted(TransferPhase to, std::shared_ptr<TDownloadThread> job, bool goOn);
    // After a finished or passed-over file: the next entry this run has not tried, else the end
    // of the run.
    void GoOnAfterCompletion();
    // With SkipFailed, whether a read error of the file's own passes it over now instead of
    // waiting: one that never mends itself at once, any other unless the automatic resume may
    // still mend it (its first failure, or one further on in the file than the last).
    bool PassesOver(const TransferDetail& detail, std::int64_t position);
    // The failed file moved to the end of the queue with its reason, and the queue goes on.
    void PassOver(TransferPhase to, const TransferDetail& detail);
    // The queue done: what the run did told, the message box, or the end of an unattended run.
    void FinishRun(TransferPhase to);
    // What the run did, told to the desktop and, in an unattended run, to the log with one line
    // per failed file; `box` shows it in the message box of the queue's end too.
    void TellRun(const RunTally& run, bool box, std::function<void()> afterwards);
    // A message box that holds nothing up; `afterwards` runs once it is closed, if the phase has
    // not changed meanwhile.
    void OpenBox(const QString& text, MessageIcon icon, std::function<void()> afterwards);
    // The outcome's message box, told to the desktop first; the box names the file and the reason
    // under its text, and so does the notification. The box does not wait for the user:
    // `afterwards` runs once it is closed, if the phase has not changed meanwhile. An unattended
    // run logs it instead, with the file and the system's reason, and goes on at once.
    void Tell(const QString& text, MessageIcon icon, const TransferDetail& detail,
              std::function<void()> afterwards);
    TransferDetail Concerning(const TransferDetail& detail) const;
    void EndUnattendedRun(int exitStatus);
    void FinishWriteError(TransferPhase to, const TransferDetail& detail);
    void ArmResume(TransferPhase to, const TransferDetail& detail);
    void FinishReadError(TransferPhase to, const TransferDetail& detail);
    void AskLoginLater(const SmbLoginRequest& request);
    void CheckSource();
    void MakeCopiesDurable();

    Settings& Values;
    QueueModel& Queue;
    Prompts& Prompter;
    TransferDisplay& Display;

    TransferPhase CurrentPhase = TransferPhase::Idle;
    std::shared_ptr<TDownloadThread> CurrentJob;
    std::weak_ptr<TDownloadThread> ReportedJob; // the last job whose outcome has arrived
    QByteArray Source;
    QByteArray Target;
    std::int32_t Elapsed = 0;
    // After a read error of the source mid-copy, the job that goes on starts at least the failed
    // job's block before the target's end; 0: the usual margin.
    std::int64_t ResumeMargin = 0;
    bool CopyDiffered = false;
    // The current file's size as its entry had it, for the entry made again when it fails.
    QString TakenSizeFile;
    std::int64_t TakenSizeBytes = -1;
    // The current file's size for the queue's save (CurrentSize()): its entry's until a job has
    // reported its start, then that job's.
    std::int64_t Size = -1;
    QString SizeText;
    // Where in the file the current transfer last failed for its source, with SkipFailed.
    std::optional<std::int64_t> LastFailedAt;
    RunTally Tally;
    // The entry the current transfer was taken from, and whether its job waits for the disk
    // itself: a copy that the disk did not take in a batch is copied again that way.
    std::unique_ptr<QueueEntry> TakenEntry;
    std::unique_ptr<DurableCopies> Durable;
    QList<QByteArray> SyncOwnTargets;
    bool SyncOwn = false;
    bool ShowingStartCheck = false;  // the status says that the earlier part is checked again
    std::uint64_t PhasesEntered = 0; // tells a box's continuation whether the phase is the same
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true); // for what outlives the controller
    TimeSource* JobClock;
    SourceWatch Watch;
    QObject LoginReceiver; // a login asked later is asked only while the controller lives

    // Jobs let go while they hung, with the target each still holds.
    struct LetGoJob {
        std::weak_ptr<TDownloadThread> Job;
        QByteArray Target;
    };
    std::vector<LetGoJob> LetGoJobs;
};
