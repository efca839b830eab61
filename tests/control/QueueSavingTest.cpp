// With AutoSave on, a finished file leaves the stored queue before the next one starts, so that a
// crash between two files neither loses one nor copies the finished one again.
#include "ControllerFixture.h"
#include "support/QtSuites.h"

class QueueSavingTest final : public QObject {
    Q_OBJECT

private slots:
    void AFinishedFileLeavesTheStoredQueueAsTheNextStarts() {
        ControllerFixture f;
        f.Values.AutoSave = true;
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            f.Source(name, 1000);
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
