#include "ControllerFixture.h"
#include "support/QtSuites.h"

namespace {

// A job for `name` that the controller holds as its current one, not yet started.
std::shared_ptr<TDownloadThread> StartJob(ControllerFixture& f, const std::string& name) {
    const QByteArray source = f.Source(name, 100000);
    auto job = TDownloadThread::Create(source.toStdString(), f.Target(name).toStdString(), 65536, 0,
                                       5, f.Control);
    f.Control.Stage(job, source, f.Target(name), TransferPhase::Opening);
    return job;
}

} // namespace

class JobControlTest final : public QObject {
    Q_OBJECT

private slots:
    void NoJobIsNotLive() {
        ControllerFixture f;
        QVERIFY(!f.Control.JobLive());
        f.Control.StopLiveJob();
        QVERIFY(f.Control.Job() == nullptr);
    }

    // A job is live until its outcome has arrived; the stop returns only after that, and the
    // controller has let the finished job go. The next job is live again, also when the test
    // hands the controller a finished one back.
    void StopWaitsForTheOutcome() {
        ControllerFixture f;
        const std::shared_ptr<TDownloadThread> first = StartJob(f, "a.bin");
        QVERIFY(f.Control.JobLive());
        f.Control.StopLiveJob();
        QVERIFY(first->Finished());
        QVERIFY(first->StopRequested());
        QVERIFY(!f.Control.JobLive());
        QVERIFY(f.Control.Job() == nullptr);

        const std::shared_ptr<TDownloadThread> second = StartJob(f, "b.bin");
        QVERIFY(f.Control.JobLive());
        second->WaitFor();
        QVERIFY(!f.Control.JobLive());
        f.Control.Stage(second, f.Path("b.bin"), f.Target("b.bin"), TransferPhase::Idle);
        QVERIFY(!f.Control.JobLive()); // reported already: not live
        f.Control.StopLiveJob();
        QVERIFY(!second->StopRequested());
    }
};

NETCARRY_QT_SUITE(JobControlTest);
#include "JobControlTest.moc"
