// The window's side of a transfer job's three notifications. Each runs on the UI thread while the
// job's worker waits for it. Like any handler, a notification shows what it throws in the
// standard error box instead of handing it back to the worker.
#include "platform/qt/TTimer.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"
#include "window/TProgressBar.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

// A label shows a path of the transfer with the same text as its hint.
void ShowPath(QLabel* label, const std::string& path) {
    const QString text = QFile::decodeName(QByteArray::fromStdString(path));
    label->setText(text);
    label->setToolTip(text);
}

} // namespace

void TMainWndForm::TransferStarted(TDownloadThread& job) {
    Guarded(Prompter, [&] {
        ShowPath(FromFileLabel, job.SourceName);
        ShowPath(ToFileLabel, job.TargetName);
        // The bar spans the whole file and starts where the copy resumes.
        const TTransferSample counters = job.Sample();
        ProgressBar->SetMax(counters.TotalSize);
        ProgressBar->SetPosition(counters.Position);
        IconFrame = 0;
        Downloading = true;
        Timer1->SetEnabled(true);
        PauseButton->setEnabled(true);
        PauseButton->setText(QStringLiteral("Пауза"));
        MFilePause->setEnabled(true);
        MFileResume->setEnabled(false);
        DownloadButton->setEnabled(false);
        MFileDownload->setEnabled(false);
        SetStatus(QStringLiteral("закачка"));
    });
}

void TMainWndForm::TransferProgress(TDownloadThread& job) {
    Guarded(Prompter, [&] { ProgressBar->SetPosition(job.Sample().Position); });
}

void TMainWndForm::TransferFinished(TransferOutcome outcome) {
    // The job is no longer live (JobControl.cpp), and the window lets it go. A stop under way
    // has set its request and waits for it.
    ReportedJob = DownloadThread;
    std::shared_ptr<TDownloadThread> job = std::move(DownloadThread);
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
