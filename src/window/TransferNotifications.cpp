// The window's side of a transfer job's three notifications. Each runs on the UI thread while the
// job's worker waits for it, so the job's fields may be read without its lock. Like any handler,
// a notification shows what it throws in the standard error box instead of handing it back to
// the worker.
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"
#include "window/TProgressBar.h"

void TMainWndForm::TransferStarted(TDownloadThread& job) {
    Guarded(Prompter, [&] {
        // The bar spans the whole file and starts where the copy resumes. The rest of the
        // reaction (labels, buttons, the tick, the status) belongs to the transfer control.
        ProgressBar->SetMax(job.TotalSize);
        ProgressBar->SetPosition(job.Position);
    });
}

void TMainWndForm::TransferProgress(TDownloadThread& job) {
    Guarded(Prompter, [&] { ProgressBar->SetPosition(job.Position); });
}

void TMainWndForm::TransferFinished(TransferOutcome) {
    ReportedJob = DownloadThread; // no longer live (JobControl.cpp)
    // The reaction to the outcome belongs to the transfer control, which is not built yet: until
    // then a finished job changes nothing in the window.
}
