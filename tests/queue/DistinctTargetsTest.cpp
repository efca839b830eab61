#include "queue/DistinctTargets.h"

#include "queue/QueueModel.h"
#include "support/QtSuites.h"

#include <QTest>

namespace {

QueueEntry Entry(const QByteArray& source, const QByteArray& target) {
    return QueueEntry::Of(source, "1б", target);
}

} // namespace

// Two sources never share a target: the later one gets a free name beside it.
class DistinctTargetsTest final : public QObject {
    Q_OBJECT

private slots:
    void FreeNames_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArrayList>("taken");
        QTest::addColumn<QByteArray>("free");
        QTest::newRow("free") << QByteArray("/in/cover.jpg") << QByteArrayList{}
                              << QByteArray("/in/cover.jpg");
        QTest::newRow("taken") << QByteArray("/in/cover.jpg") << QByteArrayList{"/in/cover.jpg"}
                               << QByteArray("/in/cover (2).jpg");
        QTest::newRow("the second taken too")
            << QByteArray("/in/cover.jpg") << QByteArrayList{"/in/cover.jpg", "/in/cover (2).jpg"}
            << QByteArray("/in/cover (3).jpg");
        QTest::newRow("no extension") << QByteArray("/in/README") << QByteArrayList{"/in/README"}
                                      << QByteArray("/in/README (2)");
        QTest::newRow("a name that begins with its dot")
            << QByteArray("/in/.profile") << QByteArrayList{"/in/.profile"}
            << QByteArray("/in/.profile (2)");
        QTest::newRow("a dot in the folder only")
            << QByteArray("/in.d/notes") << QByteArrayList{"/in.d/notes"}
            << QByteArray("/in.d/notes (2)");
    }
    void FreeNames() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArrayList, taken);
        QFETCH(QByteArray, free);
        QCOMPARE(
            FreeTargetName(target, [&](const QByteArray& name) { return taken.contains(name); }),
            free);
    }

    // Against the queue and the transfer in progress: another source is renamed, the same one
    // is queued already.
    void AnEntryThatComesIn() {
        QueueModel queue;
        queue.Add(Entry("/a/cover.jpg", "/in/cover.jpg"));
        QueueEntry other = Entry("/b/cover.jpg", "/in/cover.jpg");
        QCOMPARE(MakeTargetDistinct(other, queue, std::nullopt), TargetCheck::Renamed);
        QCOMPARE(other.OutFile, QByteArray("/in/cover (2).jpg"));
        QCOMPARE(other.InFile, QByteArray("/b/cover.jpg"));

        QueueEntry same = Entry("/a/cover.jpg", "/in/cover.jpg");
        QCOMPARE(MakeTargetDistinct(same, queue, std::nullopt), TargetCheck::AlreadyQueued);

        const TransferTarget current{"/c/film.avi", "/in/film.avi"};
        QueueEntry behind = Entry("/d/film.avi", "/in/film.avi");
        QCOMPARE(MakeTargetDistinct(behind, queue, current), TargetCheck::Renamed);
        QCOMPARE(behind.OutFile, QByteArray("/in/film (2).avi"));
        QueueEntry again = Entry("/c/film.avi", "/in/film.avi");
        QCOMPARE(MakeTargetDistinct(again, queue, current), TargetCheck::AlreadyQueued);
        QueueEntry own = Entry("/e/own.avi", "/in/own.avi");
        QCOMPARE(MakeTargetDistinct(own, queue, current), TargetCheck::Free);
    }

    // The queue's targets are indexed: a target is free again once no entry has it, whichever
    // way the entry left, and taken again by a load that brings it back.
    void TheIndexFollowsTheQueue() {
        QueueModel queue;
        queue.Add(Entry("/a/1", "/in/1"));
        queue.Add(Entry("/b/1", "/in/1 (2)"));
        queue.Add(Entry("/a/2", "/in/2"));
        queue.Add(Entry("/a/3", "/in/3"));
        queue.Add(Entry("/a/3", "/in/3")); // added twice by hand: one left holds it still
        queue.Add(Entry("/x/9", "/in/9")); // two sources for one target, added by hand
        queue.Add(Entry("/y/9", "/in/9"));
        queue.Remove(5);
        queue.TakeFirst();
        queue.Remove(1);
        queue.Remove(2);
        queue.Move(0, 2);
        const struct {
            QByteArray Source;
            QByteArray Target;
            TargetCheck Check;
            QByteArray Named;
        } cases[] = {
            {"/c/1", "/in/1", TargetCheck::Free, "/in/1"},
            {"/c/1", "/in/1 (2)", TargetCheck::Renamed, "/in/1 (2) (2)"},
            {"/b/1", "/in/1 (2)", TargetCheck::AlreadyQueued, "/in/1 (2)"},
            {"/c/2", "/in/2", TargetCheck::Free, "/in/2"},
            {"/a/3", "/in/3", TargetCheck::AlreadyQueued, "/in/3"},
            {"/y/9", "/in/9", TargetCheck::AlreadyQueued, "/in/9"},
            {"/x/9", "/in/9", TargetCheck::Renamed, "/in/9 (2)"},
        };
        for (const auto& c : cases) {
            QueueEntry entry = Entry(c.Source, c.Target);
            QCOMPARE(MakeTargetDistinct(entry, queue, std::nullopt), c.Check);
            QCOMPARE(entry.OutFile, c.Named);
        }
        queue.Replace({Entry("/a/2", "/in/2")});
        QueueEntry again = Entry("/a/2", "/in/2");
        QCOMPARE(MakeTargetDistinct(again, queue, std::nullopt), TargetCheck::AlreadyQueued);
        QueueEntry gone = Entry("/b/1", "/in/1 (2)");
        QCOMPARE(MakeTargetDistinct(gone, queue, std::nullopt), TargetCheck::Free);
        queue.Clear();
        QCOMPARE(MakeTargetDistinct(again, queue, std::nullopt), TargetCheck::Free);
    }

    // A loaded list: later entries renamed, repeated ones dropped.
    void ALoadedList() {
        QList<QueueEntry> entries{Entry("/a/x", "/in/x"), Entry("/b/x", "/in/x"),
                                  Entry("/a/x", "/in/x"), Entry("/c/x", "/in/x")};
        QCOMPARE(MakeTargetsDistinct(entries), 3);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[1].OutFile, QByteArray("/in/x (2)"));
        QCOMPARE(entries[2].OutFile, QByteArray("/in/x (3)"));
    }
};

NETCARRY_QT_SUITE(DistinctTargetsTest);
#include "DistinctTargetsTest.moc"
