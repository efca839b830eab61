#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"
#include "queue/FinishedCount.h"
#include "support/QtSuites.h"

#include <stdexcept>

// The queue's save and load over the store, without a window.
class QueueStoreTest final : public QObject {
    Q_OBJECT

private slots:
    void RowsAreNumberedFromZero() {
        StoreFixture f;
        f.AddRows({"/s/a", "/s/b"});
        f.Save();
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in//s/a|-1б", "/s/b|/in//s/b|-1б"}));
    }

    // Index 2 has none of the three values: the load stops there, and the deletion pass leaves
    // entry 3, which a later save of three entries joins to the queue again.
    void HoleInTheNumbering() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        f.StoreEntry(3, "/s/3", "/in/3", "3б");
        f.Load();
        QCOMPARE(f.Rows(), (QStringList{"/s/0|/in/0|1б", "/s/1|/in/1|1б"}));

        f.Save();
        QVERIFY(f.StoredNames().contains("InFile3"));
        f.AddRows({"/s/new"});
        f.Save();
        f.Load();
        QCOMPARE(f.Rows(), (QStringList{"/s/0|/in/0|1б", "/s/1|/in/1|1б", "/s/new|/in//s/new|-1б",
                                        "/s/3|/in/3|3б"}));
    }

    // The mark of a copy that differed is a value of the entry's own: written only when set, read
    // back, renumbered with its entry when the entries before it go, deleted with it, carried with
    // the transfer in progress; a value of another type or number counts as not set.
    void CopyDiffersStaysWithItsEntry() {
        StoreFixture f;
        f.AddRows({"/s/a", "/s/b", "/s/c"});
        QueueEntry marked = f.Queue.At(1);
        marked.CopyDiffers = true;
        f.Queue.Remove(1);
        f.Queue.Add(marked); // a, c, b (marked)
        f.Save();
        QCOMPARE(f.StoredNames().filter("CopyDiffers"), QStringList{"CopyDiffers2"});
        f.Load();
        QCOMPARE(f.Queue.At(2).CopyDiffers, true);
        QCOMPARE(f.Queue.At(0).CopyDiffers, false);

        f.Queue.TakeFirst(); // the entries before it go: it moves down with its values
        f.Queue.TakeFirst();
        f.Save();
        QCOMPARE(f.StoredNames().filter("CopyDiffers"), QStringList{"CopyDiffers0"});

        f.Queue.Clear();
        SaveQueue(f.Registry, f.Queue, CurrentTransfer{"/s/now", "/in/now", "1б", true});
        QCOMPARE(f.StoredNames().filter("CopyDiffers"), QStringList{"CopyDiffers0"});
        f.Queue.Clear();
        f.Save(); // deleted with its entry
        QVERIFY(f.StoredNames().isEmpty());

        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        f.Store({{"CopyDiffers0", "1"}}); // text, not a number: not set
        f.Load();
        QCOMPARE(f.Rows(), (QStringList{"/s/0|/in/0|1б", "/s/1|/in/1|1б"}));
        QCOMPARE(f.Queue.At(0).CopyDiffers, false);
    }

    // Entry 1 lacks its size: the load ends before it, the deletion pass removes it and goes on.
    void EntryWithoutSize() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.Store({{"InFile1", "/s/1"}, {"OutFile1", "/in/1"}});
        f.StoreEntry(2, "/s/2", "/in/2", "2б");
        f.Load();
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
        f.Save();
        QCOMPARE(f.StoredNames(), (QStringList{"InFile0", "OutFile0", "SizeFile0"}));
    }

    // Sizes come back as stored and are not measured again; the caption is split from InFile.
    void LoadedEntriesAreTakenAsStored() {
        StoreFixture f;
        const QString source = f.MakeFile("real.bin", 5);
        f.StoreEntry(0, source.toStdString(), "/in/x", "700Мб");
        f.StoreEntry(1, "/mnt/Видео/a\\фильм.avi", "/in/y", "любой текст");
        f.Load();
        QCOMPARE(f.Rows(), (QStringList{source + "|/in/x|700Мб",
                                        "/mnt/Видео/a\\фильм.avi|/in/y|любой текст"}));
        QCOMPARE(f.Queue.index(1, FilePathColumn).data().toString(), QString("/mnt/Видео/"));
        QCOMPARE(f.Queue.index(1, FileNameColumn).data().toString(), QString("a\\фильм.avi"));
    }

    // Names that are not UTF-8 go into the store and come back byte for byte, the transfer in
    // progress as well as the rows.
    void NamesThatAreNotUtf8ComeBackWhole() {
        StoreFixture f;
        const QByteArray source = "/src/lat\xe9.bin";
        const QByteArray target = "/in/\xcf\xf0\xe8.bin"; // cp1251
        f.Queue.Add(QueueEntry::Of(source, "1б", target));
        SaveQueue(f.Registry, f.Queue, CurrentTransfer{"/src/\xff", "/in/\xff", "2б"});
        f.Load();
        QCOMPARE(f.Queue.Count(), 2);
        QCOMPARE(f.Queue.At(0), QueueEntry::Of("/src/\xff", "2б", "/in/\xff"));
        QCOMPARE(f.Queue.At(1), QueueEntry::Of(source, "1б", target));
    }

    // Until a save has ended, another copy of the program sees the previous queue whole; so a
    // save cut off by a crash leaves it so.
    void OthersSeeThePreviousQueueUntilTheSaveEnds() {
        StoreFixture f;
        f.StoreEntry(0, "/s/old0", "/in/old0", "1б");
        f.StoreEntry(1, "/s/old1", "/in/old1", "1б");
        QStringList seen;
        f.AddRows({"/s/a"});
        f.Queue.Add(QueueEntry::Of("/s/b", "2б", "/in/b"));
        const WatchedQueue watched(f.Queue, 1, [&] {
            if (seen.isEmpty()) {
                seen = f.StoredEntries();
            }
        });
        SaveQueue(f.Registry, watched, std::nullopt);
        QCOMPARE(seen, (QStringList{"/s/old0|/in/old0|1б", "/s/old1|/in/old1|1б"}));
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in//s/a|-1б", "/s/b|/in/b|2б"}));
    }

    // An error in the middle of a save keeps what the save did before it: the old entries
    // deleted, the rows before it written.
    void ErrorInTheMiddleKeepsWhatWasDone() {
        StoreFixture f;
        for (int n = 0; n < 3; ++n) {
            f.StoreEntry(n, "/s/old", "/in/old", "1б");
        }
        f.AddRows({"/s/a"});
        f.Queue.Add(QueueEntry::Of("/s/b", "2б", "/in/b"));
        f.AddRows({"/s/c"});
        const WatchedQueue failing(f.Queue, 1, [] { throw std::runtime_error("unreadable"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SaveQueue(f.Registry, failing, std::nullopt));
        QCOMPARE(f.StoredNames(), (QStringList{"InFile0", "OutFile0", "SizeFile0"}));
        QCOMPARE(f.StoredEntries(), QStringList{"/s/a|/in//s/a|-1б"});
    }

    // A save that finds the store as it would write it again changes nothing in the file.
    void SaveAfterLoadWritesTheSameEntries() {
        StoreFixture f;
        for (int n = 0; n < 5; ++n) {
            f.StoreEntry(n, "/s/" + std::to_string(n), "/in/" + std::to_string(n), "1б");
        }
        const QStringList before = f.StoredEntries();
        f.Load();
        f.Save();
        QCOMPARE(f.StoredEntries(), before);
    }

    // The current transfer goes first, in front of the rows.
    void CurrentTransferIsEntryZero() {
        StoreFixture f;
        f.AddRows({"/s/a"});
        SaveQueue(f.Registry, f.Queue, CurrentTransfer{"/s/now", "/in/now", "5120Мб"});
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/now|/in/now|5120Мб", "/s/a|/in//s/a|-1б"}));
    }

    // A value of the wrong type ends the load with the store's error; the entries before it stay.
    void WrongTypeEndsTheLoad() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreInteger("InFile1", 7);
        f.AddRows({"/s/gone"});
        QVERIFY_THROWS_EXCEPTION(std::exception, f.Load());
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
    }

    // Until the queue is replaced, every save writes the rows first and the entries the load did
    // not read behind them, renumbered, the one it stopped at as it is stored.
    void AQueueReadInPartKeepsWhatWasNotRead() {
        StoreFixture f;
        for (int n = 0; n < 4; ++n) {
            const std::string i = std::to_string(n);
            f.StoreEntry(n, "/s/" + i, "/in/" + i, i + "б");
        }
        f.StoreInteger("InFile1", 7);
        QueueSaver saver;
        QVERIFY_THROWS_EXCEPTION(RegistryError, saver.Load(f.Registry, f.Queue));
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|0б"});
        QVERIFY(saver.ReadInPart());

        f.AddRows({"/s/new"});
        saver.Save(f.Registry, f.Queue, CurrentTransfer{"/s/now", "/in/now", "9б"});
        const auto unreadFrom = [](int n) {
            const auto at = [](const char* name, int k) { return name + QString::number(k) + '='; };
            return QStringList{at("InFile", n) + "#7",         at("OutFile", n) + "/in/1",
                               at("SizeFile", n) + "1б",       at("InFile", n + 1) + "/s/2",
                               at("OutFile", n + 1) + "/in/2", at("SizeFile", n + 1) + "2б",
                               at("InFile", n + 2) + "/s/3",   at("OutFile", n + 2) + "/in/3",
                               at("SizeFile", n + 2) + "3б"};
        };
        QStringList expected{"InFile0=/s/now", "OutFile0=/in/now",    "SizeFile0=9б",
                             "InFile1=/s/0",   "OutFile1=/in/0",      "SizeFile1=0б",
                             "InFile2=/s/new", "OutFile2=/in//s/new", "SizeFile2=-1б"};
        expected << unreadFrom(3);
        QCOMPARE(Sorted(f.StoredValues()), Sorted(expected));

        // Fewer rows: the unread entries move up behind them, and nothing is left behind.
        f.Queue.Clear();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(Sorted(f.StoredValues()), Sorted(unreadFrom(0)));

        saver.ForgetUnread(); // the user replaces the whole queue
        f.AddRows({"/s/chosen"});
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(f.StoredNames(), (QStringList{"InFile0", "OutFile0", "SizeFile0"}));
    }

    // The count of finished entries applies to a queue read in part as to a whole one.
    void AQueueReadInPartSkipsItsFinishedEntries() {
        StoreFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        f.StoreEntry(2, "/s/2", "/in/2", "1б");
        f.StoreInteger("SizeFile2", 7);
        {
            TRegistry other(f.StorePath());
            other.OpenKey(QueueKey, true);
            WriteFinishedCount(other, 1, FinishedDigestAfter({}, "/s/0", "/in/0"));
        }
        QueueSaver saver;
        QVERIFY_THROWS_EXCEPTION(RegistryError, saver.Load(f.Registry, f.Queue));
        QCOMPARE(f.Rows(), QStringList{"/s/1|/in/1|1б"});
    }

    // A save that finds the queue and the file as it left them writes nothing; once another copy
    // of the program wrote its own queue, the next save writes this one again, the last save
    // winning as before.
    void AnUnchangedQueueIsNotWrittenAgain() {
        StoreFixture f;
        f.AddRows({"/s/a", "/s/b"});
        QueueSaver saver;
        saver.Save(f.Registry, f.Queue, std::nullopt);
        const std::int64_t written = f.Registry.RowsWritten();
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(f.Registry.RowsWritten(), written);
        {
            StoreFixture::Loaded other(f.StorePath());
            other.Queue.Remove(0);
            SaveQueue(other.Registry, other.Queue, std::nullopt);
        }
        saver.Save(f.Registry, f.Queue, std::nullopt);
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in//s/a|-1б", "/s/b|/in//s/b|-1б"}));
    }

private:
    static QStringList Sorted(QStringList values) {
        values.sort();
        return values;
    }
};

NETCARRY_QT_SUITE(QueueStoreTest);
#include "QueueStoreTest.moc"
