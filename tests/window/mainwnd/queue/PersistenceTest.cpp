#include "QueueFixture.h"
#include "platform/UiWaker.h"
#include "platform/qt/TListView.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/registry/RegistryError.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>

class PersistenceTest final : public QObject {
    Q_OBJECT

private slots:
    // A save asked while the queue's writer writes a long one waits for it, and then writes the
    // queue as it is once the writer is free: its rows are not taken (and the model's list not
    // copied) at every change meanwhile.
    void ASaveAskedWhileTheWriterWritesTakesTheQueueOnceItIsFree() {
        std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
        QueueFixture f;
        QueueWriter& writer = *f.Window.QueueStore();
        writer.OnTheSpotUpTo = 0;
        writer.BeforeCommit([&] {
            std::unique_lock guard(lock);
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
        });
        f.AddRows({"/s/a", "/s/b", "/s/c", "/s/d"});
        f.Window.SaveQueue();
        std::unique_lock guard(lock);
        const bool reached =
            changed.wait_for(guard, std::chrono::seconds(10), [&] { return held; });
        guard.unlock();
        f.Window.Queue.Remove(0);
        f.Window.SaveQueue();
        f.Window.Queue.Remove(0); // saved by none of its own
        guard.lock();
        released = true;
        changed.notify_all();
        guard.unlock();
        QVERIFY(reached);
        f.Window.WaitForQueueSaves();
        QCOMPARE(f.StoredEntries(), f.Rows());
        QCOMPARE(f.Rows().size(), 2);
    }

    // A save on the queue's writer thread that fails is shown in the standard error box once the
    // thread's call reaches the window, as a failed save on the spot is.
    void AFailedSaveOnTheWritersThreadIsShown() {
        InstallQtUiWaker(); // before the writer is made: it takes the waker in force
        struct Unset {
            ~Unset() { SetUiWaker({}); }
        } unset;
        QueueFixture f;
        f.Window.QueueStore()->OnTheSpotUpTo = 0;
        f.AddRows({"/s/a"});
        f.Window.Queue.Add(QueueEntry::Of(QByteArray("/s/zero\0byte", 12), "1б", "/in/zero"));
        f.Window.SaveQueue();
        QDeadlineTimer bound(10000);
        while (f.Prompts.Errors.isEmpty() && !bound.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        QCOMPARE(f.Prompts.Errors,
                 QStringList{"Failed to set data for 'InFile1': the text holds a zero byte"});
        f.Window.WaitForQueueSaves(); // reported once
    }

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

    // The current transfer goes first; one staged without an entry has no size to tell.
    void CurrentTransferIsEntryZero() {
        QueueFixture f;
        f.AddRows({"/s/a", "/s/b"});
        f.Window.Control.Stage(nullptr, "/s/now", "/in/now", TransferPhase::Idle);
        f.Window.SaveQueue();
        const QStringList stored = {"/s/now|/in/now|-1б", "/s/a|/in//s/a|-1б", "/s/b|/in//s/b|-1б"};
        QCOMPARE(f.StoredEntries(), stored);

        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), stored);
        QCOMPARE(f.Window.Control.CurrentSource(), QString());
        QCOMPARE(f.Window.Control.CurrentTarget(), QString());
        QVERIFY(f.Window.NextFileButton->isEnabled());
        // Written back, the former current transfer is an ordinary first entry.
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), stored);
    }

    // While a copy runs, the size is the job's; a job whose source did not open has none to tell.
    void CurrentSizeFromTheRunningJob_data() {
        QTest::addColumn<bool>("sourceOpens");
        QTest::addColumn<QString>("sizeFile");
        QTest::newRow("running") << true << "3072Мб";
        QTest::newRow("source did not open") << false << "-1б";
    }
    void CurrentSizeFromTheRunningJob() {
        QFETCH(bool, sourceOpens);
        QFETCH(QString, sizeFile);
        QueueFixture f;
        f.StartLiveJob(sourceOpens);
        const QByteArray source = f.Window.Control.CurrentSource();
        const QByteArray target = f.Window.Control.CurrentTarget();
        f.Job->WaitFor();
        // Its outcome handled, the controller has let the job go: put the copy back as it stood.
        TransferSample copying = f.Job->Sample();
        copying.TotalSize = qint64(3) << 30; // as while it copied
        f.Job->Preset(copying);
        f.Window.Control.Stage(f.Job, source, target,
                               sourceOpens ? TransferPhase::Copying : TransferPhase::ReadError);
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), QStringList{f.Window.Control.CurrentSource() + '|' +
                                                f.Window.Control.CurrentTarget() + '|' + sizeFile});
    }

    // A transfer whose source did not open keeps the size its entry had, not the one the bar
    // shows from the file before it.
    void TheEntrysSizeStaysWhenTheSourceDoesNotOpen() {
        QueueFixture f;
        const QString earlier = f.MakeFile("earlier.bin", 3000);
        const QString gone = f.MakeFile("gone.bin", 5000);
        f.Window.AddToQueue(earlier.toUtf8(), f.Path("earlier.copy").toUtf8(), false);
        f.Window.AddToQueue(gone.toUtf8(), f.Path("gone.copy").toUtf8(), false);
        QFile::remove(gone);
        f.Window.NextFileButtonClick(f.Window.NextFileButton);
        f.Window.Control.Job()->WaitFor(); // copied, and the next one taken
        QCOMPARE(f.Window.Control.CurrentSource(), gone.toUtf8());
        f.Window.Control.Job()->WaitFor();
        QVERIFY(!f.Window.Control.JobLive());
        f.Window.SaveQueue();
        QCOMPARE(f.StoredEntries(), QStringList{gone + '|' + f.Path("gone.copy") + "|5000б"});
    }

    // The queue's own connection opens the file the window's store has open; one that cannot
    // (the file gone meanwhile) says so once, and the queue then stays as it is.
    void AQueueConnectionThatCannotOpenSaysSo() {
        QueueFixture f;
        f.AddRows({"/s/a"});
        QVERIFY(QFile::remove(QString::fromStdString(f.StorePath())));
        f.Window.SaveQueue();
        f.Window.SaveQueue();
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Errors.value(0).startsWith("Очередь не сохраняется: cannot open '" +
                                                     QString::fromStdString(f.StorePath())));
    }

    void MissingKeyIsCreated() {
        QueueFixture f;
        f.AddRows({"/s/a"});
        f.Window.LoadQueue();
        QCOMPARE(f.Rows(), QStringList{});
        QVERIFY(TRegistry(f.StorePath()).KeyExists(QueueKey));
    }

    // "Загрузить очередь" during a copy stops the job first, its outcome handled in the wait.
    void LoadDuringACopy() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StartLiveJob();
        f.Window.Control.Stage(f.Job, f.Window.Control.CurrentSource(),
                               f.Window.Control.CurrentTarget(), TransferPhase::Copying);
        f.Window.PauseButton->setEnabled(true);
        f.Window.PauseButton->setText("Продолжить");
        const std::shared_ptr<TDownloadThread> job = f.Window.Control.Job();
        f.Window.MLoadQueue->trigger();
        QVERIFY(job->Finished());
        QVERIFY(!f.Window.Control.JobLive());
        QCOMPARE(f.Window.Control.CurrentSource(), QString());
        QCOMPARE(f.Window.Control.CurrentTarget(), QString());
        QVERIFY(!f.Window.Control.Downloading());
        QVERIFY(!f.Window.PauseButton->isEnabled());
        QCOMPARE(f.Window.PauseButton->text(), QString("Пауза"));
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
    }

    // A value of the wrong type ends the load with the store's error shown; the entries before
    // it stay loaded.
    void WrongTypeEndsTheLoad() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        f.StoreInteger("InFile1", 7);
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{"Invalid data type for 'InFile1'"});
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
    }

    // A count of finished entries that cannot be right is named, and every entry is loaded.
    void RefusedFinishedCountIsShown() {
        QueueFixture f;
        f.StoreEntry(0, "/s/0", "/in/0", "1б");
        {
            TRegistry other(f.StorePath());
            other.OpenKey(QueueKey, true);
            other.WriteInteger(FinishedEntriesValue, 2);
        }
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors.size(), 1);
        QVERIFY(f.Prompts.Errors.value(0).contains("FinishedEntries: 2"));
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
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
        f.Window.Control.Stage(nullptr, "/s/now", QByteArray(), TransferPhase::Idle);
        f.Window.MSaveQueue->trigger();
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{});
        QCOMPARE(f.Rows(), QStringList{"/s/a|/in//s/a|-1б"});
        QCOMPARE(f.Window.Control.CurrentSource(), QString("/s/now"));
    }

    // A load that stopped at an entry of the wrong type: a key in the list, a drop, any change
    // saves the window's rows first and keeps what the load never read behind them; clearing the
    // queue is the user's choice to replace it.
    void AQueueReadInPartLosesNothingAtTheNextChange() {
        QueueFixture f;
        f.Window.Settings.AutoSave = true;
        QDir(f.Path(QString())).mkdir("out");
        f.Window.Settings.SaveToPath = f.Path("out/").toUtf8();
        for (int n = 0; n < 5; ++n) {
            const std::string i = std::to_string(n);
            f.StoreEntry(n, "/s/" + i, "/in/" + i, "1б");
        }
        f.StoreInteger("InFile1", 7);
        f.Window.MLoadQueue->trigger();
        QCOMPARE(f.Prompts.Errors, QStringList{"Invalid data type for 'InFile1'"});
        QCOMPARE(f.Rows(), QStringList{"/s/0|/in/0|1б"});
        QVERIFY(f.Window.StatusBar->PanelText(1).contains("очередь прочитана не полностью"));
        const auto unreadFrom = [](int n) {
            QStringList values{QStringLiteral("InFile%1=#7").arg(n),
                               QStringLiteral("OutFile%1=/in/1").arg(n),
                               QStringLiteral("SizeFile%1=1б").arg(n)};
            for (int k = 2; k < 5; ++k) {
                const int at = n + k - 1;
                values << QStringLiteral("InFile%1=/s/%2").arg(at).arg(k)
                       << QStringLiteral("OutFile%1=/in/%2").arg(at).arg(k)
                       << QStringLiteral("SizeFile%1=1б").arg(at);
            }
            values.sort();
            return values;
        };

        const QStringList head{"InFile0=/s/0", "OutFile0=/in/0", "SizeFile0=1б"};
        f.Window.OnListKeyDown(f.Window.FileList, Qt::Key_Down);
        QStringList expected = unreadFrom(1) + head;
        expected.sort();
        QCOMPARE(StoredSorted(f), expected);

        const QString dropped = f.MakeFile("dropped.bin", 3);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dropped)});
        f.Window.OnListFilesDrop(f.Window.FileList, data);
        QCOMPARE(f.Rows().size(), 2);
        expected = unreadFrom(2) + head;
        expected << "InFile1=" + dropped << "OutFile1=" + f.Path("out/dropped.bin")
                 << "SizeFile1=3б"
                 << "SizeBytes1=3";
        expected.sort();
        QCOMPARE(StoredSorted(f), expected);

        f.Window.ClearQueueButton->click();
        QCOMPARE(f.StoredValues(), QStringList{});
        QCOMPARE(f.Window.StatusBar->PanelText(1), QStringLiteral("Состояние: бездействие"));
    }

private:
    static QStringList StoredSorted(const QueueFixture& f) {
        QStringList values = f.StoredValues();
        values.sort();
        return values;
    }
};

NETCARRY_QT_SUITE(PersistenceTest);
#include "PersistenceTest.moc"
