#include "JobFixture.h"
#include "support/QtSuites.h"

class JobControlTest final : public QObject {
    Q_OBJECT

private slots:
    void NoJobIsNotLive() {
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        QVERIFY(!window.Control.JobLive());
        window.Control.StopLiveJob();
        QVERIFY(window.Control.Job() == nullptr);
    }

    // A job is live until its outcome has arrived; the stop returns only after that, and the
    // window has let the finished job go. The next job is live again, also when the test hands
    // the window a finished one back.
    void StopWaitsForTheOutcome() {
        JobFixture f;
        TDownloadThread& first = f.Start();
        QVERIFY(f.Window.Control.JobLive());
        f.Window.Control.StopLiveJob();
        QVERIFY(first.Finished());
        QVERIFY(first.StopRequested());
        QVERIFY(!f.Window.Control.JobLive());
        QVERIFY(f.Window.Control.Job() == nullptr);

        TDownloadThread& second = f.Start();
        QVERIFY(f.Window.Control.JobLive());
        second.WaitFor();
        QVERIFY(!f.Window.Control.JobLive());
        f.SetDownloading(false); // reported already: not live
        QVERIFY(!f.Window.Control.JobLive());
        f.Window.Control.StopLiveJob();
        QVERIFY(!second.StopRequested());
    }
};

NETCARRY_QT_SUITE(JobControlTest);
#include "JobControlTest.moc"
