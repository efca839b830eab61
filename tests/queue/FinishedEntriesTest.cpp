#include "StoreFixture.h"
#include "queue/FinishedCount.h"
#include "support/QtSuites.h"

#include <QTest>
#include <optional>

// Finished files at the head of the stored queue: the count the load skips, and the saver that
// writes it instead of renumbering the entries.
class FinishedEntriesTest final : public QObject {
    Q_OBJECT

    static void StoreEntries(const StoreFixture& f, int count) {
        for (int n = 0; n < count; ++n) {
            const std::string i = std::to_string(n);
            f.StoreEntry(n, "/s/" + i, "/in/" + i, "1б");
        }
    }
    static QStringList Entries(int from, int to) {
        QStringList entries;
        for (int n = from; n < to; ++n) {
            entries << QStringLiteral("/s/%1|/in/%1|1б").arg(n);
        }
        return entries;
    }
    static void StoreValue(const StoreFixture& f, const RegValue& value) {
        StoreValue(f, FinishedEntriesValue, value);
    }
    static void StoreValue(const StoreFixture& f, const char* name, const RegValue& value) {
        TRegistry other(f.StorePath());
        other.OpenKey(QueueKey, true);
        other.WriteValue(name, value);
    }
    // The stored count as another copy of the program reads it; none when there is none.
    static std::optional<int> StoredCount(const StoreFixture& f) {
        TRegistry other(f.StorePath());
        if (!other.OpenKey(QueueKey, false) || !other.ValueExists(FinishedEntriesValue)) {
            return std::nullopt;
        }
        return other.ReadInteger(FinishedEntriesValue);
    }
    // The queue a later start would load.
    static QStringList LoadedElsewhere(const StoreFixture& f) {
        StoreFixture::Loaded loaded(f.StorePath());
        return loaded.Rows();
    }

private slots:
    // The digest of stored entries from..to as the program carries it forward.
    static QByteArray DigestOf(int from, int to) {
        QByteArray digest;
        for (int n = from; n < to; ++n) {
            const QByteArray i = QByteArray::number(n);
            digest = FinishedDigestAfter(digest, "/s/" + i, "/in/" + i);
        }
        return digest;
    }

    void LoadSkipsTheFinished_data() {
        QTest::addColumn<std::optional<RegValue>>("stored");
        QTest::addColumn<QByteArray>("digest"); // none stored when empty
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("refused");
        const auto dword = [](int value) { return RegValue{RegDataType::Dword, DwordData(value)}; };
        QTest::newRow("none") << std::optional<RegValue>() << QByteArray() << 0 << false;
        QTest::newRow("0") << std::optional(dword(0)) << QByteArray() << 0 << false;
        QTest::newRow("1") << std::optional(dword(1)) << DigestOf(0, 1) << 1 << false;
        QTest::newRow("all but one") << std::optional(dword(3)) << DigestOf(0, 3) << 3 << false;
        QTest::newRow("all") << std::optional(dword(4)) << DigestOf(0, 4) << 4 << false;
        QTest::newRow("beyond") << std::optional(dword(5)) << DigestOf(0, 4) << 0 << true;
        QTest::newRow("negative") << std::optional(dword(-1)) << QByteArray() << 0 << true;
        QTest::newRow("text") << std::optional(RegValue{RegDataType::Sz, TextData("1")})
                              << DigestOf(0, 1) << 0 << true;
        QTest::newRow("short dword")
            << std::optional(RegValue{RegDataType::Dword, "\x01"}) << DigestOf(0, 1) << 0 << true;
        // Written for other entries: by a copy of the program that knows no digest, or before
        // the entries were renumbered under it.
        QTest::newRow("no digest") << std::optional(dword(2)) << QByteArray() << 0 << true;
        QTest::newRow("other entries") << std::optional(dword(2)) << DigestOf(1, 3) << 0 << true;
        QTest::newRow("fewer entries") << std::optional(dword(2)) << DigestOf(0, 1) << 0 << true;
    }
    void LoadSkipsTheFinished() {
        QFETCH(const std::optional<RegValue>, stored);
        QFETCH(const QByteArray, digest);
        QFETCH(const int, skipped);
        QFETCH(const bool, refused);
        StoreFixture f;
        StoreEntries(f, 4);
        if (stored) {
            StoreValue(f, *stored);
        }
        if (!digest.isEmpty()) {
            StoreValue(f, FinishedDigestValue, RegValue{RegDataType::Binary, digest.toStdString()});
        }
        QueueSaver saver;
        const QString problem = saver.Load(f.Registry, f.Queue);
        QCOMPARE(f.Rows(), Entries(skipped, 4));
        QCOMPARE(!problem.isEmpty(), refused);
        if (refused) {
            // Nothing is skipped on a guess; the next save writes the whole queue again.
            f.Queue.TakeFirst();
            saver.Save(f.Registry, f.Queue, std::nullopt);
            QCOMPARE(StoredCount(f), std::nullopt);
            QCOMPARE(f.StoredEntries(), Entries(1, 4));
        }
    }

    // A file taken from the head costs only the count, rows added at the end only themselves; any
    // other change rewrites the queue whole and drops the count.
    void FinishedHeadIsCountedUntilTheQueueChanges() {
        StoreFixture f;
        StoreEntries(f, 40);
        QueueSaver saver;
        QVERIFY(saver.Load(f.Registry, f.Queue).isEmpty());
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(StoredCount(f), 1);
        QCOMPARE(f.StoredEntries(), Entries(0, 40)); // no entry renumbered
        QCOMPARE(LoadedElsewhere(f), Entries(1, 40));

        // A save that changes nothing (the next entry taken as the current transfer) writes
        // nothing: the count waits for the next finished file.
        const std::optional<QueueEntry> next = f.Queue.TakeFirst();
        const std::int64_t rows = f.Registry.RowsWritten();
        saver.Save(f.Registry, f.Queue, CurrentTransfer{next->InFile, next->OutFile, "1б"});
        QCOMPARE(f.Registry.RowsWritten(), rows);
        QCOMPARE(StoredCount(f), 1);
        QCOMPARE(LoadedElsewhere(f), Entries(1, 40));
        saver.Save(f.Registry, f.Queue, std::nullopt); // the current one done
        QCOMPARE(StoredCount(f), 2);
        QCOMPARE(LoadedElsewhere(f), Entries(2, 40));

        // Rows added at the end (a folder's batch) are written behind the others alone.
        f.AddRows({"/s/new", "/s/newer"});
        const std::int64_t beforeAdding = f.Registry.RowsWritten();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(f.Registry.RowsWritten() - beforeAdding, 6);
        QCOMPARE(StoredCount(f), 2);
        const QStringList added{"/s/new|/in//s/new|-1б", "/s/newer|/in//s/newer|-1б"};
        QCOMPARE(LoadedElsewhere(f), Entries(2, 40) << added);

        f.Queue.Remove(1);
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(StoredCount(f), std::nullopt);
        QCOMPARE(f.StoredEntries(), QStringList(Entries(2, 40).mid(0, 1))
                                        << Entries(4, 40) << added);
    }

    // The count stays below a tenth of the stored entries; reaching it compacts.
    void FinishedAreCompacted_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("counted");
        QTest::newRow("long queue") << 700 << 69;
        QTest::newRow("short queue") << 30 << 2;
        QTest::newRow("tiny queue") << 5 << 0;
    }
    void FinishedAreCompacted() {
        QFETCH(const int, entries);
        QFETCH(const int, counted);
        StoreFixture f;
        StoreEntries(f, entries);
        QueueSaver saver;
        saver.Load(f.Registry, f.Queue);
        for (int n = 1; n <= counted; ++n) {
            f.Queue.TakeFirst();
            saver.Save(f.Registry, f.Queue, std::nullopt);
            QCOMPARE(StoredCount(f), n);
        }
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(StoredCount(f), std::nullopt);
        QCOMPARE(f.StoredEntries(), Entries(counted + 1, entries));
    }

    // Another copy of the program saved its own queue meanwhile: this one's finished file must
    // not be counted against the other's entries, so the save rewrites the queue whole.
    void AnotherCopysSaveIsNotCountedOver() {
        StoreFixture f;
        StoreEntries(f, 40);
        QueueSaver saver;
        saver.Load(f.Registry, f.Queue);
        {
            StoreFixture::Loaded other(f.StorePath());
            other.Queue.Clear();
            other.Queue.Add(QueueEntry::Of("/s/other", "1б", "/in/other"));
            SaveQueue(other.Registry, other.Queue, std::nullopt);
        }
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(StoredCount(f), std::nullopt);
        QCOMPARE(f.StoredEntries(), Entries(1, 40));
    }

    // What a finished file costs the store, compactions included, does not grow with the queue:
    // the rows written while the first half of the queue is done, per file, are about the same
    // for a short queue and a long one.
    void AFinishedFileCostsTheSameInAnyQueue() {
        const auto rowsPerFile = [](int entries) {
            StoreFixture f;
            for (int n = 0; n < entries; ++n) {
                const QByteArray i = QByteArray::number(n);
                f.Queue.Add(QueueEntry::Of("/s/" + i, i + "б", "/in/" + i, n));
            }
            QueueSaver saver;
            saver.SaveWhole(f.Registry, f.Queue, std::nullopt);
            const std::int64_t before = f.Registry.RowsWritten();
            for (int n = 0; n < entries / 2; ++n) {
                const std::optional<QueueEntry> next = f.Queue.TakeFirst();
                saver.Save(f.Registry, f.Queue,
                           CurrentTransfer{next->InFile, next->OutFile, next->SizeFile});
            }
            return double(f.Registry.RowsWritten() - before) / (entries / 2);
        };
        const double shortQueue = rowsPerFile(100);
        const double longQueue = rowsPerFile(10000);
        qInfo("store rows written per finished file: %.1f in a queue of 100, %.1f of 10,000",
              shortQueue, longQueue);
        QVERIFY(longQueue < shortQueue * 1.25);
    }

    // The end of the program writes the queue compacted.
    void WholeSaveCompacts() {
        StoreFixture f;
        StoreEntries(f, 40);
        QueueSaver saver;
        saver.Load(f.Registry, f.Queue);
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        saver.SaveWhole(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(StoredCount(f), std::nullopt);
        QCOMPARE(f.StoredEntries(), Entries(1, 40));
    }
};

NETCARRY_QT_SUITE(FinishedEntriesTest);
#include "FinishedEntriesTest.moc"
