// Whether the window has a live job, and stopping it.
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"

bool TMainWndForm::JobLive() const {
    // Compared by ownership, not by address: a later job may be made where a released one was.
    return DownloadThread != nullptr &&
           (ReportedJob.owner_before(DownloadThread) || DownloadThread.owner_before(ReportedJob));
}

void TMainWndForm::StopLiveJob() {
    if (!JobLive()) {
        return;
    }
    // The job's TransferFinished, which runs inside the wait, may drop the window's reference.
    const std::shared_ptr<TDownloadThread> job = DownloadThread;
    job->RequestStop();
    job->WaitFor();
}
