#include "control/SourceWatch.h"

#include "ControllerFixture.h"
#include "platform/volumes/VolumeAsks.h"
#include "support/QtSuites.h"

#include <QDir>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

namespace {

// A check that hangs, as on a share that does not answer, until the test lets it out.
struct HangingCheck {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Released = false;
    std::atomic<int> Calls{0};

    SourceWatch::Check Check() {
        return [this](const std::string&, const std::string&) {
            ++Calls;
            std::unique_lock lock(Lock);
            Changed.wait(lock, [this] { return Released; });
            return true;
        };
    }
    void Release() {
        std::lock_guard lock(Lock);
        Released = true;
        Changed.notify_all();
    }
};

} // namespace

// While a read error waits for its resume, the source is checked about once a second off the UI
// thread; the copy resumes as soon as a check finds it back.
class SourceWatchTest final : public QObject {
    Q_OBJECT

private slots:
    void SourceAnswers_data() {
        QTest::addColumn<QString>("source"); // what stands at the source's path
        QTest::addColumn<int>("targetSize"); // -1: no target
        QTest::addColumn<bool>("back");
        QTest::newRow("missing") << "missing" << -1 << false;
        QTest::newRow("a folder") << "folder" << -1 << false;
        QTest::newRow("a FIFO, without blocking") << "fifo" << -1 << false;
        QTest::newRow("a file, no target yet") << "file" << -1 << true;
        QTest::newRow("a file with bytes at the resume offset") << "file" << 200000 << true;
        QTest::newRow("a file ending before the offset: the job decides")
            << "short" << 200000 << true;
    }
    void SourceAnswers() {
        QFETCH(QString, source);
        QFETCH(int, targetSize);
        QFETCH(bool, back);
        TempDir dir;
        const std::string path = dir.File("source");
        if (source == "folder") {
            QDir().mkpath(QString::fromStdString(path));
        } else if (source == "fifo") {
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else if (source == "file") {
            WriteSourceFile(path, "a", 300000);
        } else if (source == "short") {
            WriteSourceFile(path, "a", 1000);
        }
        if (targetSize >= 0) {
            WriteSourceFile(dir.File("target"), "a", targetSize);
        }
        QCOMPARE(::SourceAnswers(path, dir.File("target")), back);
    }

    // A check that finds nothing resumes nothing; the next check after the source is back
    // resumes at once, long before the resume timer.
    void ResumesAtTheNextCheckAfterTheSourceIsBack() {
        ControllerFixture f;
        f.StartWithTheSourceMissing(10);
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
        QVERIFY(f.Control.SourceCheckTimer.Enabled());
        QCOMPARE(f.Control.SourceCheckTimer.Interval(), 1000);

        emit f.Control.SourceCheckTimer.Fired();
        QTRY_COMPARE(f.Control.Watcher().Answers(), 1);
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
        QVERIFY(!f.Control.JobLive());

        f.Source("late.bin", 1000); // the share is back, and nothing happens until the check
        QVERIFY(!f.Control.JobLive());
        emit f.Control.SourceCheckTimer.Fired();
        QTRY_VERIFY(f.Control.JobLive());
        QVERIFY(!f.Control.ResumeTimer.Enabled());
        QVERIFY(!f.Control.SourceCheckTimer.Enabled());
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("late.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
    }

    // A check that hangs holds its own thread only: past its limit it counts as "not back", the
    // checks after it start no second thread while it hangs, the resume timer still resumes,
    // and its late answer changes nothing.
    void AHangingCheckHoldsNothing() {
        HangingCheck hanging;
        ControllerFixture f;
        f.Control.UseSourceCheck(hanging.Check(), std::chrono::milliseconds(50));
        f.StartWithTheSourceMissing(10);
        QVERIFY(f.ServeUntilNoJob());
        emit f.Control.SourceCheckTimer.Fired();
        QVERIFY(f.Control.Watcher().Busy());
        QTRY_COMPARE(f.Control.Watcher().Answers(), 1); // out of time
        emit f.Control.SourceCheckTimer.Fired();
        emit f.Control.SourceCheckTimer.Fired();
        QTRY_COMPARE(f.Control.Watcher().Answers(), 3);
        QCOMPARE(hanging.Calls.load(), 1);
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);

        f.Source("late.bin", 1000);
        emit f.Control.ResumeTimer.Fired();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("late.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);

        const QByteArray volume = VolumeOf(QFile::encodeName(f.Path("late.bin")));
        QVERIFY(IsVolumeHung(volume));
        hanging.Release();
        QTRY_VERIFY(!IsVolumeHung(volume));
        QCoreApplication::processEvents();
        QCOMPARE(f.Control.Watcher().Answers(), 3);
        QVERIFY_PHASE(f, TransferPhase::AllDone);
        QVERIFY(!f.Control.JobLive());
    }

    // A resume time of 0 never resumes: there is nothing to hasten, and nothing is checked.
    void NoCheckWithoutAResumeToHasten() {
        ControllerFixture f;
        f.StartWithTheSourceMissing(0);
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
        QVERIFY(!f.Control.SourceCheckTimer.Enabled());
    }
};

NETCARRY_QT_SUITE(SourceWatchTest);
#include "SourceWatchTest.moc"
