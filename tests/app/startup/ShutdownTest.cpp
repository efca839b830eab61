// The end of the run: OnDestroy once, however the window goes, and "Выход", "&Новое окно".
#include "StartupFixture.h"
#include "platform/qtcore/QtUiWaker.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QCoreApplication>
#include <filesystem>

// Ends a window in different ways (closing it, destroying it, the exit command) and checks what
// the end leaves in the store. The tests prepare the store before Create, change settings or the
// queue in memory, and read the result back through the fixture's own connection. A value that was
// changed only in memory and is found in the store afterwards shows that the final save ran. Tests
// that copy or save a long queue also depend on the end dealing with work still in progress.
class ShutdownTest final : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the waker is in place before a window
    // starts a copy.
    void initTestCase() { InstallQtUiWaker(); }

    void ClosingDuringACopySavesTheInterruptedFileAtTheHead() {
        StartupFixture f;
        f.StoreSetting("SpeedLimit", 100 * 1024); // 2 MB take 20 s: the copy is still running
        const QString film = f.MakeFile("film.avi", 2 << 20);
        const QString next = f.MakeFile("next.avi");
        f.StoreQueue({{film, f.Folder() + "film-copy.avi"}, {next, f.Folder() + "next-copy.avi"}});
        TMainWndForm& window = f.Create({"-continue"});
        // Keeps the event loop running until the copy is under way; closing sooner would not test
        // an interrupted one.
        QTRY_VERIFY(window.Control.Downloading());
        f.Close();
        // A started file leaves the window's queue, so finding film first means the end put it
        // back ahead of next.
        QCOMPARE(f.StoredSources(), (QStringList{film, next}));
        QVERIFY(f.Prompts.Errors.isEmpty());
        // This form of file_size throws when the file is missing, so the partial copy must also
        // still be there.
        const auto copied = std::filesystem::file_size(f.Dir.File("film-copy.avi"));
        QVERIFY(copied < (2u << 20));
    }

    // A long queue's last save is written on the queue's writer thread; the end waits for it, and
    // an error of it is shown as the end's errors are.
    void TheLastSaveOfALongQueueLandsBeforeTheEnd_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << false;
        QTest::newRow("failing") << true;
    }
    void TheLastSaveOfALongQueueLandsBeforeTheEnd() {
        QFETCH(bool, fails);
        StartupFixture f;
        TMainWndForm& window = f.Create();
        // Counted from the store's own limit, so the queue stays long enough for the writer thread
        // if that limit changes.
        const int rows = int(window.QueueStore()->OnTheSpotUpTo) + 500;
        for (int n = 0; n < rows; ++n) {
            const QByteArray name = "/s/film-" + QByteArray::number(n);
            window.Queue.Add(QueueEntry::Of(name, "1б", "/in" + name));
        }
        if (fails) {
            // The length 12 (7 + the zero byte + 4) is needed, or the name would end at the zero.
            // The rows before it have the indexes 0 to rows - 1, so the error names InFile with
            // the number rows.
            window.Queue.Add(QueueEntry::Of(QByteArray("/s/zero\0byte", 12), "1б", "/in/zero"));
        }
        f.Close();
        if (fails) {
            QCOMPARE(f.Prompts.Errors,
                     QStringList{"Failed to set data for 'InFile" + QString::number(rows) +
                                 "': the text holds a zero byte"});
        } else {
            QVERIFY(f.Prompts.Errors.isEmpty());
            // StoredSources stops at the first missing index, so the full count also proves there
            // is no gap.
            QCOMPARE(f.StoredSources().size(), rows);
            QCOMPARE(f.StoredSources().back(), "/s/film-" + QString::number(rows - 1));
        }
    }

    void OnDestroyRunsOnceWhenTheWindowIsClosedAndThenDestroyed() {
        StartupFixture f;
        TMainWndForm& window = f.Create();
        window.Settings.SourcePath = "/mnt/server/";
        window.close();
        QVERIFY(window.EndRequested());
        // A second run would find the store closed and say so.
        f.Window.reset();
        QVERIFY(f.Prompts.Errors.isEmpty());
        QCOMPARE(f.StoredText("SourcePath"), std::string("/mnt/server/"));
    }

    void ADestroyedWindowShutsDownToo() {
        StartupFixture f;
        // No close() here: destroying the window must do the save by itself.
        f.Create().Settings.SourcePath = "/mnt/server/";
        f.Window.reset();
        QCOMPARE(f.StoredText("SourcePath"), std::string("/mnt/server/"));
    }

    void WithoutAutoSaveNothingIsSaved() {
        StartupFixture f;
        f.StoreSetting("AutoSave", 0);
        f.StoreQueue({{"/mnt/a.avi", "/home/u/a.avi"}});
        TMainWndForm& window = f.Create();
        window.Settings.SourcePath = "/mnt/server/";
        // Emptied in memory only; a save at the end would lose the stored entry.
        window.Queue.Clear();
        f.Close();
        QCOMPARE(f.StoredText("SourcePath"), std::string(""));
        QCOMPARE(f.StoredSources(), QStringList{"/mnt/a.avi"});
    }

    void AWindowThatWasNeverCreatedTouchesNoStore() {
        StartupFixture f;
        {
            // Built directly and never given OnCreate. The inner block makes the destructor run
            // before the checks.
            TMainWndForm window(f.Prompts);
            window.close();
        }
        // Looks for the file on disk, because f.Store() would open a connection of its own.
        QVERIFY(!std::filesystem::exists(TRegistry::DefaultPath()));
        QVERIFY(f.Prompts.Errors.isEmpty());
    }

    void ExitClosesTheWindowAndEndsTheProgram() {
        StartupFixture f;
        TMainWndForm& window = f.Create();
        // Shown first, or the check that it is no longer visible would prove nothing.
        window.show();
        window.MFileExit->trigger();
        QVERIFY(!window.isVisible());
        QVERIFY(window.EndRequested());
        // The fixture still owns the window here, so the connection was released by the end itself
        // and not by the destructor.
        QVERIFY(window.Registry == nullptr);
    }

    // A second program on the same store would fight this one over the queue.
    void NewWindowIsOffNamingTheOneWindowThatHoldsTheQueue() {
        StartupFixture f;
        TMainWndForm& window = f.Create();
        QVERIFY(!window.MFileNewWindow->isEnabled());
        QVERIFY(window.MFileNewWindow->toolTip().contains("одно окно Netcarry"));
        // A disabled QAction ignores trigger(), so no program may be started.
        window.MFileNewWindow->trigger();
        QCOMPARE(f.Prompts.StartedPrograms, QStringList{});
    }
};

NETCARRY_QT_SUITE(ShutdownTest);
#include "ShutdownTest.moc"
