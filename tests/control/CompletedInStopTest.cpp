#include "ControllerFixture.h"
#include "StopCommands.h"
#include "support/QtSuites.h"

#include <memory>

// A stop can come while the job's last block completes the copy: the job then ends Completed.
// The operation that stopped it decides what follows, once: no row is lost and no second job
// starts.
class CompletedInStopTest final : public QObject {
    Q_OBJECT

private slots:
    void GoesOnOnce_data() {
        QTest::addColumn<Stopper>("stopper");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("Следующий файл") << Stopper::NextFile << "b.bin" << 1;
        QTest::newRow("Пауза: the queue goes on") << Stopper::Pause << "b.bin" << 1;
        QTest::newRow("files chosen") << Stopper::DownloadChosen << "d.bin" << 0;
        QTest::newRow("choice cancelled: the queue goes on")
            << Stopper::DownloadCancelled << "b.bin" << 1;
    }
    void GoesOnOnce() {
        QFETCH(Stopper, stopper);
        QFETCH(QString, next);
        QFETCH(int, rowsLeft);
        ControllerFixture f;
        f.Source("a.bin", 0);
        f.Source("b.bin", 1000);
        f.Source("d.bin", 1000);
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            f.Enqueue(name);
        }
        QVERIFY(HoldCompletedJob(f.Control, f.Waker));
        const std::shared_ptr<TDownloadThread> completing = f.Control.Job();
        GiveStop(f, stopper, "d.bin");
        QVERIFY(completing->Finished());
        QCOMPARE(static_cast<TransferOutcome>(completing->Outcome()), TransferOutcome::Completed);
        QVERIFY(f.Copied("a.bin"));
        QCOMPARE(f.Control.CurrentSource(), f.Path(next.toStdString()));
        QCOMPARE(f.Rows(), rowsLeft);
        QVERIFY(f.Control.JobLive());
        QVERIFY(f.Control.Job() != completing);
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QVERIFY(f.Prompts.Messages.empty());
    }

    // Paused on its last file, the queue is done: the usual end, with its message.
    void PauseOnTheLastFile() {
        ControllerFixture f;
        f.Source("a.bin", 0);
        f.Enqueue("a.bin");
        QVERIFY(HoldCompletedJob(f.Control, f.Waker));
        f.Control.Pause();
        QVERIFY(!f.Control.JobLive());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
    }

    // The end of the program while the choice's dialog is open dismisses it: with the queue
    // saved, the cancelled choice does not go on after the finished file.
    void TheEndDuringTheChoice() {
        ControllerFixture f;
        f.Source("a.bin", 0);
        f.Source("b.bin", 1000);
        for (const char* name : {"a.bin", "b.bin"}) {
            f.Enqueue(name);
        }
        QVERIFY(HoldCompletedJob(f.Control, f.Waker));
        f.Control.ChooseAndDownload([&] {
            f.Control.End();
            return false;
        });
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(!f.Control.JobLive());
        QCOMPARE(f.Rows(), 1);
        QVERIFY(f.Prompts.Messages.empty());
    }

    // A controller destroyed meanwhile starts nothing more and says nothing.
    void ControllerDestroyed() {
        SteppedWaker waker;
        TempDir dir;
        RecordedPrompts prompts;
        Settings values;
        values.AutoSave = false;
        QueueModel queue;
        RecordingDisplay display;
        std::fclose(std::fopen(dir.File("a.bin").c_str(), "wb"));
        std::ofstream(dir.File("b.bin"), std::ios::binary) << std::string(1000, 'b');
        auto control = std::make_unique<TransferController>(values, queue, prompts, display);
        display.Control = control.get();
        for (const char* name : {"a.bin", "b.bin"}) {
            queue.Add(NewQueueEntry(
                QByteArray::fromStdString(dir.File(name)),
                QByteArray::fromStdString(dir.File(std::string("copy-") + name)), false));
        }
        QVERIFY(HoldCompletedJob(*control, waker));
        const std::shared_ptr<TDownloadThread> completing = control->Job();
        control.reset();
        QVERIFY(completing->Finished());
        QVERIFY(QFileInfo::exists(QString::fromStdString(dir.File("copy-a.bin"))));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(dir.File("copy-b.bin"))));
        QVERIFY(prompts.Messages.empty());
    }
};

NETCARRY_QT_SUITE(CompletedInStopTest);
#include "CompletedInStopTest.moc"
