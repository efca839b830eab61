#include "queue/QueueWriter.h"

#include "StoreFixture.h"
#include "platform/UiWaker.h"
#include "platform/registry/RegistryError.h"
#include "support/QtSuites.h"

#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;

QList<QueueEntry> Entries(const QByteArray& name, int count) {
    QList<QueueEntry> entries;
    for (int n = 0; n < count; ++n) {
        const QByteArray i = QByteArray::number(n);
        entries.push_back(QueueEntry::Of("/s/" + name + i, "1б", "/in/" + name + i, 1));
    }
    return entries;
}

QStringList Texts(const QList<QueueEntry>& entries) {
    QStringList texts;
    for (const QueueEntry& entry : entries) {
        texts << entry.InFile + '|' + entry.OutFile + '|' + entry.SizeFile;
    }
    return texts;
}

// Holds the writer's thread in its groups, before each commit, until the test lets it go on.
struct GroupHold {
    void Install(QueueWriter& writer) {
        writer.BeforeCommit([this] {
            std::unique_lock lock(Lock);
            ++Reached;
            Changed.notify_all();
            Changed.wait(lock, [this] { return Released >= Reached; });
        });
    }
    // Whether the thread has come to its `group`th commit (from 1) within a bound.
    bool WaitFor(int group) {
        std::unique_lock lock(Lock);
        return Changed.wait_for(lock, 10s, [&] { return Reached >= group; });
    }
    void Release() {
        std::lock_guard lock(Lock);
        ++Released;
        Changed.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard lock(Lock);
        Released = 1 << 20;
        Changed.notify_all();
    }

    std::mutex Lock;
    std::condition_variable Changed;
    int Reached = 0;
    int Released = 0;
};

// The UI waker of a test: the calls the writer's thread asks for, run when the test says.
struct HeldWaker {
    HeldWaker() {
        SetUiWaker([this](std::function<void()> serve) {
            std::lock_guard guard(Lock);
            Calls.push_back(std::move(serve));
            Woken.notify_all();
        });
    }
    ~HeldWaker() { SetUiWaker({}); }
    // Runs the calls asked so far on this thread, as the UI thread's loop would; false when none
    // came within a bound.
    bool Serve() {
        std::unique_lock guard(Lock);
        if (!Woken.wait_for(guard, 10s, [this] { return !Calls.empty(); })) {
            return false;
        }
        const std::vector<std::function<void()>> due = std::move(Calls);
        Calls.clear();
        guard.unlock();
        for (const std::function<void()>& call : due) {
            call();
        }
        return true;
    }

    std::mutex Lock;
    std::condition_variable Woken;
    std::vector<std::function<void()>> Calls;
};

// A queue that the writer writes on its thread: every whole rewrite goes there.
struct WriterFixture : StoreFixture {
    WriterFixture() { Writer.OnTheSpotUpTo = 0; }
    ~WriterFixture() { Hold.ReleaseAll(); }

    void Show(const QList<QueueEntry>& entries) { Queue.Replace(entries); }
    void Save(bool whole = false) { Writer.Save(QueueSnapshot::Of(Queue, std::nullopt), whole); }
    // What a crash would leave: the queue that another copy of the program loads now.
    QStringList Left() const { return StoredEntries(); }
    // A first save of `rows` entries, held open on the thread before its commit.
    bool HoldFirstSave(int rows, bool whole = false) {
        Hold.Install(Writer);
        Show(Entries("a-", rows));
        Save(whole);
        return Hold.WaitFor(1);
    }

    GroupHold Hold;
    QStringList Reports;
    QueueWriter Writer{Registry, [this](const QString& message) { Reports << message; }};
};

} // namespace

class QueueWriterTest final : public QObject {
    Q_OBJECT

private slots:
    // A save on the thread is one group: while it is open, nothing of it is in the file, so a
    // crash then leaves the queue before it whole; a crash between two groups leaves the first.
    void AGroupCutShortLeavesTheQueueBeforeIt() {
        WriterFixture f;
        const QList<QueueEntry> first = Entries("first-", 300);
        f.Show(first);
        f.Writer.OnTheSpotUpTo = 1000;
        f.Save(); // on the spot
        QCOMPARE(f.Left(), Texts(first));
        f.Writer.OnTheSpotUpTo = 0;
        f.Hold.Install(f.Writer);

        const QList<QueueEntry> second = Entries("second-", 300);
        f.Show(second);
        f.Save(true);
        QVERIFY(f.Hold.WaitFor(1));
        QVERIFY(!f.Writer.Flush(0ms));
        QCOMPARE(f.Left(), Texts(first));

        f.Hold.Release();
        QVERIFY(f.Hold.WaitFor(1));
        QVERIFY(f.Writer.Flush());
        QCOMPARE(f.Left(), Texts(second));
        f.Show(Entries("third-", 300));
        f.Save(true);
        QVERIFY(f.Hold.WaitFor(2));
        QCOMPARE(f.Left(), Texts(second)); // stopped between the two groups: the first stands
        f.Hold.Release();
        QVERIFY(f.Writer.Flush());
        QCOMPARE(f.Left(), Texts(f.Queue.All()));
    }

    // Saves asked while one is written wait as one: the last queue, the folder copies asked
    // between them, and the compaction one of them asked for, in the next group.
    void SavesWaitingTogetherLeaveTheLastQueue() {
        WriterFixture f;
        QVERIFY(f.HoldFirstSave(50));
        f.Show(Entries("b-", 40));
        f.Save(true);
        const QList<FolderCopy> copies = {{"/s/tree", "/in/tree"}};
        f.Writer.SaveFolderCopies(copies);
        f.Show(Entries("c-", 30));
        f.Save();
        f.Hold.ReleaseAll();
        QVERIFY(f.Writer.Flush()); // the three in one group
        QCOMPARE(f.Left(), Texts(Entries("c-", 30)));
        QCOMPARE(f.Writer.LoadFolderCopies(), copies);
        QCOMPARE(f.Hold.Reached, 2);
    }

    // The end of the writer waits for the save still to be written.
    void TheEndWritesTheLastSave() {
        StoreFixture f;
        f.AddRows({"/s/a", "/s/b", "/s/c"});
        {
            QueueWriter writer(f.Registry, {});
            writer.OnTheSpotUpTo = 0;
            writer.Save(QueueSnapshot::Of(f.Queue, std::nullopt), true);
        }
        QCOMPARE(f.StoredEntries(), f.Rows());
    }

    // A short save lands before Save returns, and its error reaches the caller, as every save
    // did before there was a thread.
    void AShortSaveLandsOnTheSpot() {
        StoreFixture f;
        QueueWriter writer(f.Registry, {});
        f.AddRows({"/s/a", "/s/b"});
        writer.Save(QueueSnapshot::Of(f.Queue, std::nullopt));
        QCOMPARE(f.StoredEntries(), f.Rows());
        f.Queue.Add(QueueEntry::Of(QByteArray("/s/zero\0byte", 12), "1б", "/in/zero"));
        QVERIFY_THROWS_EXCEPTION(RegistryError,
                                 writer.Save(QueueSnapshot::Of(f.Queue, std::nullopt)));
    }

    // An error on the thread goes to the next Flush, which throws it; when no one waits, the UI
    // waker brings it to the report on the UI thread, once.
    void AnErrorOnTheThreadIsThrownOrReported_data() {
        QTest::addColumn<bool>("flushed");
        QTest::newRow("a flush waits for it") << true;
        QTest::newRow("no one waits") << false;
    }
    void AnErrorOnTheThreadIsThrownOrReported() {
        QFETCH(bool, flushed);
        HeldWaker waker; // before the writer, which takes the waker in force
        WriterFixture f;
        f.Show(Entries("a-", 3) << QueueEntry::Of(QByteArray("/s/zero\0byte", 12), "1б", "/in/z"));
        f.Save();
        const QString expected = "Failed to set data for 'InFile3': the text holds a zero byte";
        if (flushed) {
            QVERIFY_THROWS_EXCEPTION(RegistryError, f.Writer.Flush());
            QVERIFY(f.Writer.Flush()); // thrown once
        }
        QVERIFY(waker.Serve());
        QCOMPARE(f.Reports, flushed ? QStringList() : QStringList{expected});
        QVERIFY(f.Writer.Flush());
    }

    // The save that waited goes to the thread as soon as its group is over, through the UI
    // waker, without a Flush.
    void AWaitingSaveGoesOnOnceTheThreadIsFree() {
        HeldWaker waker;
        WriterFixture f;
        QVERIFY(f.HoldFirstSave(20));
        f.Show(Entries("b-", 10));
        f.Save();
        f.Hold.Release();
        QVERIFY(waker.Serve());
        QVERIFY(f.Hold.WaitFor(2));
        f.Hold.Release();
        QVERIFY(f.Writer.Flush());
        QCOMPARE(f.Left(), Texts(Entries("b-", 10)));
    }

    // A load reads what the saves asked before it wrote, never a queue half written; so do the
    // folder copies.
    void ALoadWaitsForTheSavesAskedBefore() {
        WriterFixture f;
        QVERIFY(f.HoldFirstSave(20));
        f.Show(Entries("b-", 10));
        f.Save(true);
        f.Hold.ReleaseAll();
        QueueModel loaded;
        f.Writer.Load(loaded);
        QCOMPARE(Texts(loaded.All()), Texts(Entries("b-", 10)));
        QCOMPARE(f.Hold.Reached, 2);
    }

    // The rows a save was given are its own: the model changes on while the thread writes them.
    void TheModelChangesOnWhileItsRowsAreWritten() {
        WriterFixture f;
        QVERIFY(f.HoldFirstSave(20, true));
        const QStringList saved = f.Rows();
        f.Queue.Remove(3);
        f.Queue.Add(QueueEntry::Of("/s/late", "1б", "/in/late"));
        f.Hold.ReleaseAll();
        QVERIFY(f.Writer.Flush());
        QCOMPARE(f.Left(), saved);
        f.Save(); // an edit: rewritten whole, on the thread
        QVERIFY(f.Writer.Flush());
        QCOMPARE(f.Left(), f.Rows());
    }
};

NETCARRY_QT_SUITE(QueueWriterTest);
#include "QueueWriterTest.moc"
