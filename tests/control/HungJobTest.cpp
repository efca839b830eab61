#include "HungFixture.h"
#include "StopCommands.h"
#include "support/QtSuites.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString NoAnswer = QStringLiteral("пауза, источник не отвечает");

} // namespace

// A stop while the worker hangs: the job is let go after the stop's limit and treated as paused,
// the operation that asked for the stop goes on, and nothing the worker does later reaches the
// controller.
class HungJobTest final : public QObject {
    Q_OBJECT

private slots:
    void StopGoesOn_data() {
        QTest::addColumn<Stopper>("stopper");
        QTest::newRow("Пауза") << Stopper::Pause;
        QTest::newRow("Следующий файл") << Stopper::NextFile;
        QTest::newRow("files chosen") << Stopper::DownloadChosen;
    }
    void StopGoesOn() {
        QFETCH(Stopper, stopper);
        HungFixture f;
        f.Source("a.bin", 300000);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        QVERIFY(f.HoldInARead());
        const std::weak_ptr<TDownloadThread> hung = f.Control.Job();
        const std::int64_t shownPosition = f.Display.Position;

        const auto before = std::chrono::steady_clock::now();
        GiveStop(f, stopper, "b.bin");
        QVERIFY(std::chrono::steady_clock::now() - before < 10s); // a bounded wait, not for ever
        QVERIFY(f.Control.LetGoWorkersLive());
        QVERIFY(f.Prompts.Messages.empty());

        if (stopper == Stopper::Pause) {
            // Paused, the file still current: a save puts it at the head of the queue.
            QCOMPARE(f.Control.Phase(), TransferPhase::Paused);
            QCOMPARE(f.Display.Phase, TransferPhase::Paused);
            QVERIFY(!f.Control.JobLive());
            QVERIFY(!f.Control.Downloading());
            QCOMPARE(f.Display.Status, NoAnswer);
            QCOMPARE(f.Control.CurrentSource(), f.Path("a.bin"));
            f.Display.SaveQueue();
            QCOMPARE(f.StoredSources(), (QStringList{f.Path("a.bin"), f.Path("b.bin")}));
        } else {
            QCOMPARE(f.Control.CurrentSource(), f.Path("b.bin"));
            QVERIFY(f.ServeUntilNoJob());
            QVERIFY(f.Copied("b.bin"));
            QVERIFY_PHASE(f, TransferPhase::AllDone);
        }

        // Released, the worker sees its stop, closes its files and reports Paused: nobody hears.
        const QString status = f.Display.Status;
        const TransferPhase phase = f.Control.Phase();
        const std::size_t messages = f.Prompts.Messages.size();
        f.Clock.Release();
        QVERIFY(f.WorkersEnded());
        QVERIFY(hung.expired());
        QCOMPARE(f.Display.Status, status);
        QCOMPARE(f.Control.Phase(), phase);
        QCOMPARE(f.Prompts.Messages.size(), messages);
        if (stopper == Stopper::Pause) {
            QCOMPARE(f.Display.Position, shownPosition);
        }
    }

    // While the worker that was let go still lives, resuming its file starts no job and says
    // why; once it has ended, the file resumes and completes.
    void ResumingWhileTheOldWorkerLives() {
        HungFixture f;
        f.Source("a.bin", 300000);
        f.Enqueue("a.bin");
        QVERIFY(f.HoldInARead());
        f.Control.Pause();
        QCOMPARE(f.Display.Status, NoAnswer);

        f.Control.Pause(); // "Продолжить"
        QVERIFY(f.Control.Job() == nullptr);
        QCOMPARE(f.Control.Phase(), TransferPhase::Paused);
        QCOMPARE(f.Display.Status,
                 QString("пауза, прежнее копирование этого файла ещё не завершилось"));

        f.Clock.Release();
        QVERIFY(f.WorkersEnded());
        f.Control.Pause();
        QVERIFY(f.Control.JobLive());
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
    }

    // The end of the program does not wait for a hung worker past its limit, nor again for one
    // let go before, and says that one still runs.
    void EndOfTheProgramLetsTheWorkerGo_data() {
        QTest::addColumn<bool>("pausedBefore");
        QTest::newRow("hung at the end") << false;
        QTest::newRow("let go before the end") << true;
    }
    void EndOfTheProgramLetsTheWorkerGo() {
        QFETCH(bool, pausedBefore);
        HungFixture f;
        f.Source("a.bin", 300000);
        f.Enqueue("a.bin");
        QVERIFY(f.HoldInARead());
        if (pausedBefore) {
            f.Control.Pause();
            f.Control.StopLimit = 20s; // a wait for the let-go worker would show
        }
        const auto before = std::chrono::steady_clock::now();
        QVERIFY(!f.Control.EndJobs());
        QVERIFY(std::chrono::steady_clock::now() - before < 10s);
        QVERIFY(f.Control.LetGoWorkersLive());
        QVERIFY(!f.Control.JobLive());
        f.Clock.Release();
        QVERIFY(f.WorkersEnded());
        QVERIFY(f.Control.EndJobs()); // nothing left to wait for
    }
};

NETCARRY_QT_SUITE(HungJobTest);
#include "HungJobTest.moc"
