#include "StoreFixture.h"
#include "support/QtSuites.h"

#include <QTest>

// Why an entry's last try failed, kept beside it when the queue went on without it: saved,
// loaded, renumbered and removed with the entry, shown as its row's tooltip, and done without
// when the store holds something else there.
class FailedReasonTest final : public QObject {
    Q_OBJECT

    static QStringList Reasons(const QueueModel& queue) {
        QStringList reasons;
        for (const QueueEntry& entry : queue.All()) {
            reasons << entry.InFile + '=' + entry.FailedReason;
        }
        return reasons;
    }
    // The stored reasons as "FailedReasonN=text", in the store's order.
    static QStringList ReasonValues(const StoreFixture& f) {
        return f.StoredValues().filter(QRegularExpression("^FailedReason"));
    }
    static void AddFailed(StoreFixture& f, const QString& source, const QString& reason) {
        f.AddRows({source});
        QueueEntry entry = f.Queue.At(f.Queue.Count() - 1);
        entry.FailedReason = reason;
        f.Queue.Remove(f.Queue.Count() - 1);
        f.Queue.Add(entry);
    }

private slots:
    void KeptWithItsEntry() {
        StoreFixture f;
        AddFailed(f, "/s/a", "источник не открылся: No such file or directory");
        f.AddRows({"/s/b"});
        AddFailed(f, "/s/c", "копия отличается от источника");
        QueueSaver saver;
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(ReasonValues(f),
                 (QStringList{"FailedReason0=источник не открылся: No such file or directory",
                              "FailedReason2=копия отличается от источника"}));
        QCOMPARE(Reasons(StoreFixture::Loaded(f.StorePath()).Queue),
                 (QStringList{"/s/a=источник не открылся: No such file or directory",
                              "/s/b=", "/s/c=копия отличается от источника"}));
        QCOMPARE(f.Queue.index(0, FileNameColumn).data(Qt::ToolTipRole).toString(),
                 QString("Ошибка: источник не открылся: No such file or directory"));
        QVERIFY(!f.Queue.index(1, FileNameColumn).data(Qt::ToolTipRole).isValid());

        f.Queue.Remove(0);
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(ReasonValues(f), QStringList{"FailedReason1=копия отличается от источника"});
        f.Queue.Remove(1);
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(ReasonValues(f), QStringList{});
    }

    // A reason of another type loads the entry all the same, without a reason.
    void AReasonOfAnotherTypeIsNone() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreInteger("FailedReason0", 1);
        f.Load();
        QCOMPARE(Reasons(f.Queue), QStringList{"/s/0="});
    }
};

NETCARRY_QT_SUITE(FailedReasonTest);
#include "FailedReasonTest.moc"
