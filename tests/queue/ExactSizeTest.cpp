#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"
#include "support/QtSuites.h"

#include <QTest>

// Each entry's exact size in bytes, stored beside its size text: saved, loaded, renumbered and
// removed with the entry, and done without when a store lacks it or holds something else there.
class ExactSizeTest final : public QObject {
    Q_OBJECT

    // Every entry's InFile and exact size, as a later load gives them.
    static QStringList Sizes(const QueueModel& queue) {
        QStringList sizes;
        for (const QueueEntry& entry : queue.All()) {
            sizes << entry.InFile + '=' + QString::number(entry.SizeBytes);
        }
        return sizes;
    }
    static QStringList LoadedSizes(const StoreFixture& f) {
        StoreFixture::Loaded loaded(f.StorePath());
        return Sizes(loaded.Queue);
    }
    // The stored sizes as "SizeBytesN=text", ordered by name.
    static QStringList SizeValues(const StoreFixture& f) {
        TRegistry other(f.StorePath());
        QStringList sizes;
        other.OpenKey(QueueKey, false);
        for (const std::string& name : other.GetValueNames()) {
            if (name.rfind(EntryValuePrefixes[SizeBytesValue], 0) == 0) {
                sizes << QString::fromStdString(name + '=' + other.ReadString(name));
            }
        }
        sizes.sort();
        return sizes;
    }

private slots:
    // Past 4 GiB, of a new entry, of a source that did not open, and of the current transfer.
    void SavedAndLoadedWithItsEntry() {
        StoreFixture f;
        const QString big = f.MakeFile("big.iso", 5'000'000'000);
        const QString empty = f.MakeFile("empty.bin", 0);
        f.AddRows({big, empty, "/s/missing"});
        QueueSaver saver;
        saver.Save(f.Registry, f.Queue, CurrentTransfer{"/s/now", "/in/now", "1Кб", false, 1000});
        QCOMPARE(SizeValues(f),
                 (QStringList{"SizeBytes0=1000", "SizeBytes1=5000000000", "SizeBytes2=0"}));
        QCOMPARE(LoadedSizes(f),
                 (QStringList{"/s/now=1000", big + "=5000000000", empty + "=0", "/s/missing=-1"}));
    }

    // A whole save renumbers the sizes with their entries and leaves none behind the last.
    void RenumberedAndRemovedWithTheEntry() {
        StoreFixture f;
        f.AddRows({f.MakeFile("a", 1), f.MakeFile("b", 2), f.MakeFile("c", 3)});
        QueueSaver saver;
        saver.Save(f.Registry, f.Queue, std::nullopt);
        f.Queue.Remove(0);
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(SizeValues(f), (QStringList{"SizeBytes0=2", "SizeBytes1=3"}));
        f.Queue.Move(1, 0);
        f.Queue.Remove(1);
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(SizeValues(f), QStringList{"SizeBytes0=3"});
    }

    // The finished entries keep their sizes until the compaction drops them with the entry.
    void CompactedWithTheEntry() {
        StoreFixture f;
        for (int n = 0; n < 12; ++n) {
            f.AddRows({f.MakeFile(QString::number(n), std::uintmax_t(n) + 1)});
        }
        QueueSaver saver;
        saver.Save(f.Registry, f.Queue, std::nullopt);
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt); // counted as finished
        QVERIFY(SizeValues(f).contains("SizeBytes0=1"));
        f.Queue.TakeFirst();
        saver.Save(f.Registry, f.Queue, std::nullopt); // two of twelve: compacted
        QCOMPARE(SizeValues(f).size(), 10);
        QCOMPARE(SizeValues(f).first(), QString("SizeBytes0=3"));
    }

    // A store of an earlier version has no sizes; one that holds something else than a count of
    // bytes there loads the entry all the same, its size unknown.
    void WithoutAUsableSizeTheEntryLoads_data() {
        QTest::addColumn<std::optional<RegValue>>("stored");
        QTest::addColumn<qint64>("size");
        QTest::newRow("none") << std::optional<RegValue>() << qint64(-1);
        QTest::newRow("digits") << std::optional(RegValue{RegDataType::Sz, TextData("77")})
                                << qint64(77);
        QTest::newRow("a word") << std::optional(RegValue{RegDataType::Sz, TextData("много")})
                                << qint64(-1);
        QTest::newRow("negative") << std::optional(RegValue{RegDataType::Sz, TextData("-5")})
                                  << qint64(-1);
        QTest::newRow("a dword") << std::optional(RegValue{RegDataType::Dword, DwordData(77)})
                                 << qint64(-1);
    }
    void WithoutAUsableSizeTheEntryLoads() {
        QFETCH(const std::optional<RegValue>, stored);
        QFETCH(const qint64, size);
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "77б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        if (stored) {
            TRegistry other(f.StorePath());
            other.OpenKey(QueueKey, true);
            other.WriteValue("SizeBytes0", *stored);
        }
        f.Load();
        QCOMPARE(Sizes(f.Queue), (QStringList{"/s/0=" + QString::number(size), "/s/1=-1"}));
    }

    // The entries a load could not read keep their sizes as stored, renumbered behind the rows.
    void UnreadEntriesKeepTheirSizes() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        f.StoreInteger("InFile1", 7);
        f.Store({{"SizeBytes0", "10"}, {"SizeBytes1", "11"}});
        QueueSaver saver;
        QVERIFY_THROWS_EXCEPTION(RegistryError, saver.Load(f.Registry, f.Queue));
        f.Queue.Clear();
        f.AddRows({f.MakeFile("new", 5), f.MakeFile("newer", 6)});
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(SizeValues(f), (QStringList{"SizeBytes0=5", "SizeBytes1=6", "SizeBytes2=11"}));
        QVERIFY(f.StoredValues().contains("InFile2=#7"));
    }
};

NETCARRY_QT_SUITE(ExactSizeTest);
#include "ExactSizeTest.moc"
