#include "StoreFixture.h"
#include "support/QtSuites.h"

#include <QTest>
#include <functional>

// A row deleted in the middle of the queue renumbers the entries behind it. However the saver came
// to know the store (its own save, a load, finished files counted at the head, values of other
// types that a load reads alike), the rewrite leaves exactly what a rewrite into an empty store
// leaves.
class RenumberTest final : public QObject {
    Q_OBJECT

    // Entries whose values of their own differ from their neighbours', so that each one moving up
    // by one changes those values too.
    static QList<QueueEntry> Entries(int count) {
        QList<QueueEntry> entries;
        for (int n = 0; n < count; ++n) {
            const QByteArray i = QByteArray::number(n);
            QueueEntry entry = QueueEntry::Of("/s/" + i, n % 2 == 0 ? "1б" : "2б", "/in/" + i,
                                              n % 3 == 0 ? -1 : n);
            entry.CopyDiffers = n % 4 == 1;
            entry.FailedReason = n % 5 == 2 ? QStringLiteral("нет источника") : QString();
            entries.push_back(entry);
        }
        return entries;
    }

    // What a rewrite of these rows into an empty store leaves.
    static QStringList WrittenAfresh(const QueueModel& queue) {
        StoreFixture fresh;
        fresh.Queue.Replace(queue.All());
        fresh.Save();
        return fresh.StoredValues();
    }

private slots:
    void LeavesWhatARewriteFromNothingLeaves_data() {
        using Prepare = std::function<void(StoreFixture&, QueueSaver&)>;
        QTest::addColumn<Prepare>("prepare");
        QTest::newRow("after its own save") << Prepare([](StoreFixture& f, QueueSaver& saver) {
            f.Queue.Replace(Entries(12));
            saver.Save(f.Registry, f.Queue, std::nullopt);
        });
        QTest::newRow("after a load") << Prepare([](StoreFixture& f, QueueSaver& saver) {
            f.Queue.Replace(Entries(12));
            f.Save();
            saver.Load(f.Registry, f.Queue);
        });
        QTest::newRow("with finished entries counted at the head")
            << Prepare([](StoreFixture& f, QueueSaver& saver) {
                   f.Queue.Replace(Entries(12));
                   saver.Save(f.Registry, f.Queue, std::nullopt);
                   f.Queue.TakeFirst();
                   saver.Save(f.Registry, f.Queue, std::nullopt);
               });
        QTest::newRow("after a load of values read alike")
            << Prepare([](StoreFixture& f, QueueSaver& saver) {
                   f.Queue.Replace(Entries(12));
                   f.Save();
                   f.StoreInteger("CopyDiffers0", 0);  // not set
                   f.StoreInteger("SizeBytes3", 7);    // no size
                   f.StoreInteger("FailedReason9", 1); // no reason
                   saver.Load(f.Registry, f.Queue);
               });
        QTest::newRow("after a load of a stray value behind the run")
            << Prepare([](StoreFixture& f, QueueSaver& saver) {
                   f.Queue.Replace(Entries(12));
                   f.Save();
                   f.StoreInteger("CopyDiffers12", 1);
                   saver.Load(f.Registry, f.Queue);
               });
    }
    void LeavesWhatARewriteFromNothingLeaves() {
        QFETCH(std::function<void(StoreFixture&, QueueSaver&)>, prepare);
        StoreFixture f;
        QueueSaver saver;
        prepare(f, saver);
        for (const int row : {5, 0, f.Queue.Count() - 1}) {
            f.Queue.Remove(row);
            saver.Save(f.Registry, f.Queue, std::nullopt);
            QCOMPARE(f.StoredValues(), WrittenAfresh(f.Queue));
        }
    }
};

NETCARRY_QT_SUITE(RenumberTest);
#include "RenumberTest.moc"
