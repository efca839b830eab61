#include "QueueFixture.h"
#include "platform/registry/RegistryError.h"
#include "support/QtSuites.h"
#include "window/TProgressBar.h"

#include <QAction>
#include <QPushButton>
#include <functional>
#include <stdexcept>

namespace {

// A row that runs `Reading` when SaveQueue takes its source, so a test can look at the store in
// the middle of a save or make the save fail there.
class WatchedRow final : public QTreeWidgetItem {
public:
    WatchedRow(const QueueEntry& entry, std::function<void()> reading)
        : Reading(std::move(reading)) {
        const std::unique_ptr<QTreeWidgetItem> row(MakeQueueRow(entry));
        QTreeWidgetItem::operator=(*row);
    }

    QVariant data(int column, int role) const override {
        if (role == InFileRole) {
            Reading();
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    std::function<void()> Reading;
};

} // namespace

class PersistenceTest final : public QObject {
    Q_OBJECT

private slots:
    // Old entries go and values of other names stay; the load then gives no rows.
    void EmptyQueueWithoutCurrentTransfer() {
        QueueFixture f;
        f.StoreEntry(0, "/s/old0", "/in/old0", "1б");
        f.StoreEntry(1, "/s/old1", "/in/old1", "1б");
        f.Store({{"Note", "kept"}});
        f.Window.SaveQueue();
        QCOMPARE(f.StoredNames(), QStringList{"Note"});
        f.Window.NextFileButton->setEnabled(true);
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), QStringList{});
        QVERIFY(!f.Window.NextFileButton->isEnabled());
    }

    void RowsAreNumberedFromZero() {
        QueueFixture f;
        f.AddRows({"/s/a", "/s/b"});
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in//s/a|-1б", "/s/b|/in//s/b|-1б"}));
    }

    // The current transfer goes first, its size from the bar when no job is running.
    void CurrentTransferIsEntryZero() {
        QueueFixture f;
        f.AddRows({"/s/a", "/s/b"});
        f.Window.CurrentSource = "/s/now";
        f.Window.CurrentTarget = "/in/now";
        f.Window.ProgressBar->SetMax(qint64(5) << 30);
        f.Window.SaveQueue();
        const QStringList stored = {"/s/now|/in/now|5120Мб", "/s/a|/in//s/a|-1б",
                                    "/s/b|/in//s/b|-1б"};
        QCOMPARE(f.StoredEntries(), stored);

        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), stored);
        QCOMPARE(f.Window.CurrentSource, QString());
        QCOMPARE(f.Window.CurrentTarget, QString());
        QVERIFY(f.Window.NextFileButton->isEnabled());
        // Written back, the former current transfer is an ordinary first entry.
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), stored);
    }

    // While a copy runs, the size is the job's; a job whose source did not open has left the bar
    // as it was (100 before the first job).
    void CurrentSizeFromTheRunningJob_data() {
        QTest::addColumn<bool>("sourceOpens");
        QTest::addColumn<QString>("sizeFile");
        QTest::newRow("running") << true << "3072Мб";
        QTest::newRow("source did not open") << false << "100б";
    }
    void CurrentSizeFromTheRunningJob() {
        QFETCH(bool, sourceOpens);
        QFETCH(QString, sizeFile);
        QueueFixture f;
        f.StartLiveJob(sourceOpens);
        const QString source = f.Window.CurrentSource;
        const QString target = f.Window.CurrentTarget;
        f.Job->WaitFor();
        // Its outcome handled, the window has let the job go: put the copy back as it stood.
        f.Window.DownloadThread = f.Job;
        f.Window.CurrentSource = source;
        f.Window.CurrentTarget = target;
        TTransferSample copying = f.Job->Sample();
        copying.TotalSize = qint64(3) << 30; // as while it copied
        f.Job->Preset(copying);
        f.Window.Downloading = sourceOpens;
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), QStringList{f.Window.CurrentSource + '|' +
                                                f.Window.CurrentTarget + '|' + sizeFile});
    }

    void MissingKeyIsCreated() {
        QueueFixture f;
        f.AddRows({"/s/a"});
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), QStringList{});
        QVERIFY(TRegistry(f.StorePath()).KeyExists(QueueKey));
    }

    // Index 2 has none of the three values: the load stops there, and the deletion pass leaves
    // entry 3, which a later save of three entries joins to the queue again.
    void HoleInTheNumbering() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreEntry(1, "/s/1", "/in/1", "1б");
        f.StoreEntry(3, "/s/3", "/in/3", "3б");
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), (QStringList{"/s/0|/in/0|1б", "/s/1|/in/1|1б"}));

        f.Window.SaveQueue();
        QVERIFY(f.StoredNames().contains("InFile3"));
        f.AddRows({"/s/new"});
        f.Window.SaveQueue();
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), (QStringList{"/s/0|/in/0|1б", "/s/1|/in/1|1б", "/s/new|/in//s/new|-1б",
                                        "/s/3|/in/3|3б"}));
    }

    // Entry 1 lacks its size: the load ends before it, the deletion pass removes it and goes on.
    void EntryWithoutSize() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.Store({{"InFile1", "/s/1"}, {"OutFile1", "/in/1"}});
        f.StoreEntry(2, "/s/2", "/in/2", "2б");
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
        f.Window.SaveQueue();
        QCOMPARE(f.StoredNames(), (QStringList{"InFile0", "OutFile0", "SizeFile0"}));
    }

    // Sizes come back as stored and are not measured again; the caption is split from InFile.
    void LoadedEntriesAreTakenAsStored() {
        QueueFixture f;
        const QString source = f.MakeFile("real.bin", 5);
        f.StoreEntry(0, source.toStdString(), "/in/x", "700Мб");
        f.StoreEntry(1, "C:\\Видео\\фильм.avi", "/in/y", "любой текст");
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(),
                 (QStringList{source + "|/in/x|700Мб", "C:\\Видео\\фильм.avi|/in/y|любой текст"}));
        const QTreeWidgetItem* row = f.Window.FileList->topLevelItem(1);
        QCOMPARE(row->text(FilePathColumn), QString("C:\\Видео\\"));
        QCOMPARE(row->text(FileNameColumn), QString("фильм.avi"));
    }

    // "Загрузить очередь" during a copy stops the job first, its outcome handled in the wait.
    void LoadDuringACopy() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StartLiveJob();
        f.Window.Downloading = true;
        f.Window.PauseButton->setEnabled(true);
        f.Window.PauseButton->setText("Продолжить");
        const std::shared_ptr<TDownloadThread> job = f.Window.DownloadThread;
        f.Window.MLoadQueue->trigger();
        QVERIFY(job->Finished());
        QVERIFY(!f.Window.JobLive());
        QCOMPARE(f.Window.CurrentSource, QString());
        QCOMPARE(f.Window.CurrentTarget, QString());
        QVERIFY(!f.Window.Downloading);
        QVERIFY(!f.Window.PauseButton->isEnabled());
        QCOMPARE(f.Window.PauseButton->text(), QString("Пауза"));
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
    }

    // A value of the wrong type ends the load with the store's error shown; the entries before
    // it stay loaded.
    void WrongTypeEndsTheLoad() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        {
            TRegistry other(f.StorePath());
            other.OpenKey(QueueKey, true);
            other.WriteInteger("InFile1", 7);
        }
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{"Invalid data type for 'InFile1'"});
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
    }

    // Until a save has ended, another copy of the program sees the previous queue whole; so a
    // save cut off by a crash leaves it so.
    void OthersSeeThePreviousQueueUntilTheSaveEnds() {
        QueueFixture f;
        f.StoreEntry(0, "/s/old0", "/in/old0", "1б");
        f.StoreEntry(1, "/s/old1", "/in/old1", "1б");
        QStringList seen;
        f.AddRows({"/s/a"});
        f.Window.FileList->addTopLevelItem(
            new WatchedRow(QueueEntry::Of("/s/b", "2б", "/in/b"), [&] {
                if (seen.isEmpty()) {
                    seen = f.StoredEntries();
                }
            }));
        f.Window.SaveQueue();
        QCOMPARE(seen, (QStringList{"/s/old0|/in/old0|1б", "/s/old1|/in/old1|1б"}));
        QCOMPARE(f.StoredEntries(), (QStringList{"/s/a|/in//s/a|-1б", "/s/b|/in/b|2б"}));
    }

    // An error in the middle of a save keeps what the save did before it: the old entries
    // deleted, the rows before it written.
    void ErrorInTheMiddleKeepsWhatWasDone() {
        QueueFixture f;
        for (int n = 0; n < 3; ++n) {
            f.StoreEntry(n, "/s/old", "/in/old", "1б");
        }
        f.AddRows({"/s/a"});
        f.Window.FileList->addTopLevelItem(new WatchedRow(
            QueueEntry::Of("/s/b", "2б", "/in/b"), [] { throw std::runtime_error("unreadable"); }));
        f.AddRows({"/s/c"});
        f.Window.MSaveQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{"unreadable"});
        QCOMPARE(f.StoredNames(), (QStringList{"InFile0", "OutFile0", "SizeFile0"}));
        QCOMPARE(f.StoredEntries(), QStringList{"/s/a|/in//s/a|-1б"});
    }

    // Without a store, or with one that cannot be opened, nothing is read or written and the
    // window keeps its queue.
    void NoUsableStore_data() {
        QTest::addColumn<bool>("withStore");
        QTest::newRow("none") << false;
        QTest::newRow("cannot be opened") << true;
    }
    void NoUsableStore() {
        QFETCH(bool, withStore);
        QueueFixture f;
        f.Window.Registry =
            withStore ? std::make_unique<TRegistry>("/dev/null/registry.sqlite3") : nullptr;
        f.AddRows({"/s/a"});
        f.Window.CurrentSource = "/s/now";
        f.Window.MSaveQueue->trigger();
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{});
        QCOMPARE(f.Rows(), QStringList{"/s/a|/in//s/a|-1б"});
        QCOMPARE(f.Window.CurrentSource, QString("/s/now"));
    }

    // A save that finds the store as it would write it again changes nothing in the file.
    void SaveAfterLoadWritesTheSameEntries() {
        QueueFixture f;
        for (int n = 0; n < 5; ++n) {
            f.StoreEntry(n, "/s/" + std::to_string(n), "/in/" + std::to_string(n), "1б");
        }
        const QStringList before = f.StoredEntries();
        f.Window.LoadQueue();
        f.Window.MSaveQueue->trigger();
        QCOMPARE(f.StoredEntries(), before);
    }
};

NETCARRY_QT_SUITE(PersistenceTest);
#include "PersistenceTest.moc"
