// Starting, pausing, resuming and skipping transfers.
//
// A job is live from its creation until its outcome reaches TransferFinished; the window holds
// at most one, in DownloadThread, and drops it there. Every operation that starts another
// transfer stops the live job first, so two jobs never copy at once, whatever the user clicks
// while a job is still opening its files.
//
// A stop can end with Completed: the block under way was the last one. TransferFinished then
// finishes the file but does not go on to the next entry, since the operation that stopped the
// job is about to decide what comes next (StopTransfer tells it); going on there as well would
// start a second job or take a row that nobody copies.
#include "platform/qtcore/TTimer.h"
#include "queue/QueueEntry.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <utility>

void TMainWndForm::BindTransferControl() {
    Bind(PauseButton, &QPushButton::clicked, &TMainWndForm::PauseButtonClick);
    Bind(MFilePause, &QAction::triggered, &TMainWndForm::PauseButtonClick);
    Bind(MFileResume, &QAction::triggered, &TMainWndForm::ResumeButtonClick);
    Bind(ResumeTimer, &TTimer::Fired, &TMainWndForm::ResumeButtonClick);
    Bind(NextFileButton, &QPushButton::clicked, &TMainWndForm::NextFileButtonClick);
    Bind(DownloadButton, &QPushButton::clicked, &TMainWndForm::DownloadButtonClick);
    Bind(MFileDownload, &QAction::triggered, &TMainWndForm::DownloadButtonClick);
}

// Stops the live job, if any, and answers whether its copy completed instead of pausing.
bool TMainWndForm::StopTransfer() {
    CompletedInStop = false;
    if (JobLive()) {
        StopLiveJob();
    }
    return std::exchange(CompletedInStop, false);
}

void TMainWndForm::PauseButtonClick(QObject*) {
    if (!JobLive()) {
        ResumeButtonClick(PauseButton);
        return;
    }
    const bool completed = StopTransfer();
    Downloading = false;
    if (completed) {
        GoOnAfterCompletion(); // the file is done: what would have followed it follows now
    }
}

void TMainWndForm::ResumeButtonClick(QObject*) {
    if (JobLive()) {
        return;
    }
    ResumeTimer->SetEnabled(false); // so that it fires once per read error
    // The job continues a partial target by itself.
    DownloadThread =
        TDownloadThread::Create(QFile::encodeName(CurrentSource).toStdString(),
                                QFile::encodeName(CurrentTarget).toStdString(), Settings.BlockSize,
                                Settings.SpeedLimit, Settings.SpeedCompensation, *this);
}

void TMainWndForm::StartNextFile() {
    // Only a job that an automatic resume started behind a dialog can still be live here; left
    // running, it would copy one file while the window names another.
    StopTransfer();
    ClearPathLabels();
    Downloading = false;
    ElapsedSeconds = 0;
    Timer1->SetEnabled(false);
    const std::optional<QueueEntry> entry = Queue.TakeFirst();
    if (!entry) {
        // "Продолжить" still resumes the transfer that was current.
        SetCaption(QStringLiteral("Netcarry"));
        return;
    }
    CurrentTarget = entry->OutFile;
    CurrentSource = entry->InFile;
    NextFileButton->setEnabled(Queue.Count() > 0);
    ResumeButtonClick(this);
}

void TMainWndForm::ClearPathLabels() {
    for (QLabel* label : {FromFileLabel, ToFileLabel}) {
        label->setText(QString());
        label->setToolTip(QString());
    }
}

void TMainWndForm::NextFileButtonClick(QObject*) {
    // Paused or completed meanwhile, the file that was current is left behind either way; its
    // partial target stays on disk.
    StopTransfer();
    StartNextFile();
    if (Settings.AutoSave) {
        SaveQueue();
    }
}

void TMainWndForm::DownloadButtonClick(QObject*) {
    bool completed = false;
    if (JobLive()) {
        completed = StopTransfer();
        Downloading = false;
    }
    if (ChooseFiles(true)) {
        StartNextFile(); // the old transfer is given up; its partial target stays
    } else if (completed) {
        GoOnAfterCompletion(); // nothing chosen: the queue goes on after the finished file
    }
}

// No job may outlive the window: a live one is stopped, and the worker of one whose outcome has
// just been handled is waited for while it returns from its last notification.
void TMainWndForm::EndJobs() {
    StopTransfer();
    if (const std::shared_ptr<TDownloadThread> ending = ReportedJob.lock()) {
        try {
            ending->WaitFor();
        } catch (const std::logic_error&) {
            // The window is being destroyed from inside that job's own notification; its worker
            // waits for this very call and touches the window no more once it returns.
        }
    }
}
