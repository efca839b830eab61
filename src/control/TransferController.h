#pragma once

#include "control/TransferPhase.h"
#include "platform/qtcore/TTimer.h"
#include "transfer/JobOptions.h"
#include "transfer/TransferForm.h"
#include "transfer/TransferState.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Prompts;
class QueueModel;
class TDownloadThread;
class TransferDisplay;
struct Settings;
enum class MessageIcon;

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
// A stop can end with Completed: the block under way was the last one. The reaction then finishes
// the file but does not go on to the next entry, since the operation that stopped the job is
// about to decide what comes next; going on there as well would start a second job or take a row
// that nobody copies.
class TransferController final : public TTransferForm {
public:
    TransferController(Settings& settings, QueueModel& queue, Prompts& prompts,
                       TransferDisplay& display);
    ~TransferController();
    TransferController(const TransferController&) = delete;
    TransferController& operator=(const TransferController&) = delete;

    TransferPhase Phase() const { return CurrentPhase; }
    // From the job's start until its outcome has been handled; the tick samples the job only then.
    bool Downloading() const { return CurrentPhase == TransferPhase::Copying || FinalSample; }
    bool JobLive() const;
    // The current job, or none; also a finished one while its last tick is shown.
    const std::shared_ptr<TDownloadThread>& Job() const { return CurrentJob; }
    // The full paths of the current transfer, as the file system's bytes; empty when there is none.
    const QByteArray& CurrentSource() const { return Source; }
    const QByteArray& CurrentTarget() const { return Target; }
    // Ticks since the current file was started.
    std::int32_t ElapsedSeconds() const { return Elapsed; }
    void SetElapsedSeconds(std::int32_t seconds) { Elapsed = seconds; }
    // Fires once after a read error when automatic resumption is on, and resumes.
    TTimer ResumeTimer;
    // How every job is created; a test that steps through the blocks makes each wait for its
    // progress notification.
    TJobOptions JobOptions;

    // The commands.
    void Pause();  // a live job stopped; without one, the current transfer resumed
    void Resume(); // a job for the current transfer, unless one is live
    void NextFile();
    void StartNextFile();
    // A live job stopped, then `choose` (the dialogs, which fill the queue): true starts the
    // queue's first file; false goes on after a file the stop found complete.
    void ChooseAndDownload(const std::function<bool()>& choose);
    // Sets the live job's stop request and waits for its worker, running that job's notifications
    // and nothing else, so its outcome has been handled when this returns. Nothing without a live
    // job.
    void StopLiveJob();
    // A live job stopped and the current transfer given up, as before the queue is loaded anew.
    void Forget();
    // No job may outlive its controller: a live one is stopped, and the worker of one whose
    // outcome has just been handled is waited for while it returns from its last notification.
    void EndJobs();

    // The once-a-second tick, while Downloading(): a changed speed limit posted to the job, its
    // speed measured (the sample's AverageSpeed), the tuned block size and compensation taken back
    // into the settings.
    TTransferSample Tick();
    // The job's size while it copies; nothing when no job has reported its start.
    std::optional<std::int64_t> RunningTotalSize() const;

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
    void FinishCompleted(std::shared_ptr<TDownloadThread> job, bool stopping);
    void GoOnAfterCompletion();
    void FinishWriteError();
    void FinishReadError();
    void FinishPaused();
    // The outcome's message box, told to the desktop first: the box waits for the user.
    void Tell(const QString& text, MessageIcon icon);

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
    bool FinalSample = false;     // the last tick of a completed file is being shown
    bool CompletedInStop = false; // a job being stopped completed its copy instead
};
