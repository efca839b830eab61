// With AutoSave on, a finished file leaves the stored queue before the next one starts, so that a
// crash between two files neither loses one nor copies the finished one again. Small files leave
// it a batch at a time, once their data is on the disk: a crash copies at most that batch again.
#include "ControllerFixture.h"
#include "control/DurableCopies.h"
#include "support/QtSuites.h"

#include <filesystem>

class QueueSavingTest final : public QObject {
    Q_OBJECT

private slots:
    void AFinishedFileLeavesTheStoredQueueAsTheNextStarts() {
        ControllerFixture f;
        f.Values.AutoSave = true;
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            f.Source(name, DurableCopies::SmallFile + 1);
            f.Enqueue(name);
        }
        f.StartQueue();
        QCOMPARE(f.StoredSources(),
                 (QStringList{f.Path("a.bin"), f.Path("b.bin"), f.Path("c.bin")}));

        // Each stored queue is caught as the next job is made, before its start is reported.
        for (const char* next : {"b.bin", "c.bin"}) {
            QVERIFY(f.Serve([&] { return f.Control.CurrentSource() == f.Path(next); }));
            QCOMPARE(f.StoredSources().value(0), f.Path(next));
        }
        QCOMPARE(f.StoredSources(), QStringList{f.Path("c.bin")});
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::AllDone);
        QVERIFY(f.StoredSources().isEmpty()); // the last one is gone too
    }

    // Many small files: the finished ones are recorded as a count at the head of the stored
    // entries a batch at a time, once the disk has them, and compacted away now and then; after
    // every file a later start would find exactly the files not yet done or not yet on the disk
    // (never more than a batch), the one being copied behind them.
    void EveryFileOfALongQueueLeavesTheStoredQueue() {
        ControllerFixture f;
        f.Values.AutoSave = true;
        f.Control.UseDiskBatch(8);
        QStringList names;
        for (int n = 0; n < 200; ++n) {
            names << QStringLiteral("small-%1.bin").arg(n);
            f.Source(names.back().toStdString(), 1024);
            f.Enqueue(names.back().toStdString());
        }
        const auto remaining = [&](int from) {
            QStringList paths;
            for (int n = from; n < names.size(); ++n) {
                paths << QString::fromUtf8(f.Path(names[n].toStdString()));
            }
            return paths;
        };
        f.StartQueue();
        QCOMPARE(f.StoredSources(), remaining(0));

        bool counted = false;
        bool compacted = false;
        bool waited = false;
        for (int next = 1; next < names.size(); ++next) {
            const QByteArray path = f.Path(names[next].toStdString());
            QVERIFY(f.Serve([&] { return f.Control.CurrentSource() == path; }));
            const int waiting = int(f.Control.WaitingForDisk().size());
            QVERIFY(waiting <= 8);
            waited = waited || waiting > 0;
            QCOMPARE(f.StoredSources(), remaining(next - waiting));
            (f.FinishedEntriesStored() ? counted : compacted) = true;
        }
        QVERIFY(counted && compacted && waited);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::AllDone);
        QVERIFY(f.StoredSources().isEmpty());
    }

    // A copy whose data the disk did not take (here its target is gone when the batch is put on
    // the disk) is copied again, by a job that waits for the disk itself.
    void ACopyTheDiskDidNotTakeIsCopiedAgain() {
        ControllerFixture f;
        f.Values.AutoSave = true;
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            f.Source(name, 1000);
            f.Enqueue(name);
        }
        f.StartQueue();
        QVERIFY(f.Serve([&] { return f.Control.CurrentSource() == f.Path("b.bin"); }));
        QCOMPARE(f.Control.WaitingForDisk().size(), 1);
        QCOMPARE(f.StoredSources(),
                 (QStringList{f.Path("a.bin"), f.Path("b.bin"), f.Path("c.bin")}));
        std::filesystem::remove(f.Target("a.bin").toStdString());
        QVERIFY(f.Serve([&] { return f.Control.Phase() == TransferPhase::AllDone; }));
        QVERIFY(f.Copied("a.bin") && f.Copied("b.bin") && f.Copied("c.bin"));
        QVERIFY(f.Prompts.LogLines.join('\n').contains(QStringLiteral("копируется снова")));
        // The run's summary counts each file once, though a.bin was copied twice.
        QVERIFY(!f.Display.Notified.isEmpty());
        QVERIFY2(f.Display.Notified.last().contains(QStringLiteral("Скопировано 3 файла, 3000б")),
                 qPrintable(f.Display.Notified.last()));
        QVERIFY(f.Control.WaitingForDisk().isEmpty());
        QVERIFY(f.StoredSources().isEmpty());
    }

    void WithoutAutoSaveTheStoredQueueStays() {
        ControllerFixture f;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        f.Display.SaveQueue();
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QCOMPARE(f.StoredSources(), QStringList{f.Path("a.bin")});
    }
};

NETCARRY_QT_SUITE(QueueSavingTest);
#include "QueueSavingTest.moc"
