#include "JobFixture.h"
#include "support/QtSuites.h"

class JobControlTest final : public QObject {
    Q_OBJECT

private slots:
    void NoJobIsNotLive() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        QVERIFY(!window.JobLive());
        window.StopLiveJob();
        QVERIFY(window.DownloadThread == nullptr);
    }

    // A job is live until its outcome has arrived; the stop returns only after that, and the
    // window has let the finished job go. The next job is live again, also when the test hands
    // the window a finished one back.
    void StopWaitsForTheOutcome() {
        JobFixture f;
        TDownloadThread& first = f.Start();
        QVERIFY(f.Window.JobLive());
        f.Window.StopLiveJob();
        QVERIFY(first.Finished());
        QVERIFY(first.StopRequested());
        QVERIFY(!f.Window.JobLive());
        QVERIFY(f.Window.DownloadThread == nullptr);

        TDownloadThread& second = f.Start();
        QVERIFY(f.Window.JobLive());
        second.WaitFor();
        QVERIFY(!f.Window.JobLive());
        f.Window.DownloadThread = f.Job; // reported already: not live
        QVERIFY(!f.Window.JobLive());
        f.Window.StopLiveJob();
        QVERIFY(!second.StopRequested());
    }
};

NETCARRY_QT_SUITE(JobControlTest);
#include "JobControlTest.moc"
