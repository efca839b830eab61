// The window as the stored queue's one owner: what a later start hands it, and a start that finds
// the queue owned by another window.
#include "StartupFixture.h"
#include "platform/registry/StoreLock.h"
#include "support/QtSuites.h"

#include <QPushButton>

namespace {

Handover FilesHandover(const QStringList& files) {
    Handover handover;
    handover.What = Handover::Kind::Files;
    for (const QString& file : files) {
        handover.Files.append(file.toUtf8());
    }
    return handover;
}

Handover Of(Handover::Kind kind) {
    Handover handover;
    handover.What = kind;
    return handover;
}

} // namespace

class QueueOwnerTest final : public QObject {
    Q_OBJECT

private slots:
    // Files handed to a window that copies go behind its queue: one save dialog for the first,
    // the others into its folder, every entry stored, and the copy goes on with its own file.
    void FilesGoBehindTheRunningQueue() {
        StartupFixture f;
        const QString first = f.MakeFile("first.avi");
        const QString second = f.MakeFile("second.avi");
        f.StoreQueue({{first, f.Folder() + "first-copy.avi"}, {second, f.Folder() + "2.avi"}});
        TMainWndForm& window = f.Create({"-continue"});
        window.ReleaseHandovers();
        QVERIFY(window.Control.Job() != nullptr);

        f.Prompts.AnswerFiles(QStringList{f.Folder() + "in/x-copy.bin"});
        window.TakeHandover(FilesHandover({"/mnt/x.bin", "/mnt/y.bin"}));
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(f.Prompts.FileDialogs.front().Proposed.value(0).endsWith("x.bin"), true);
        QCOMPARE(window.Control.CurrentSource(), first);
        QCOMPARE(f.Rows(), (QStringList{second, "/mnt/x.bin", "/mnt/y.bin"}));
        QCOMPARE(f.RowTargets(), (QStringList{f.Folder() + "2.avi", f.Folder() + "in/x-copy.bin",
                                              f.Folder() + "in/y.bin"}));
        QCOMPARE(f.StoredSources(), (QStringList{first, second, "/mnt/x.bin", "/mnt/y.bin"}));
    }

    // What a handover starts depends on the window: an idle one starts its queue from the head
    // as file mode does, a paused one and one waiting after an error wait for the user.
    void AnIdleWindowStartsAndABusyOneWaits_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("starts");
        QTest::newRow("idle, files") << false << int(Handover::Kind::Files) << true;
        QTest::newRow("idle, -continue") << false << int(Handover::Kind::Continue) << true;
        QTest::newRow("idle, no arguments") << false << int(Handover::Kind::Show) << false;
        QTest::newRow("paused, files") << true << int(Handover::Kind::Files) << false;
        QTest::newRow("paused, -continue") << true << int(Handover::Kind::Continue) << false;
    }
    void AnIdleWindowStartsAndABusyOneWaits() {
        QFETCH(bool, paused);
        QFETCH(int, kind);
        QFETCH(bool, starts);
        StartupFixture f;
        const QString saved = f.MakeFile("saved.avi");
        f.StoreQueue({{saved, f.Folder() + "saved-copy.avi"}});
        TMainWndForm& window = f.Create(paused ? QStringList{"-continue"} : QStringList{});
        window.ReleaseHandovers();
        if (paused) {
            window.PauseButtonClick(&window);
            QCOMPARE(window.Control.Phase(), TransferPhase::Paused);
        }
        const QString handed = f.MakeFile("handed.avi");
        f.Prompts.AnswerFiles(QStringList{f.Folder() + "handed-copy.avi"});
        Handover handover =
            kind == int(Handover::Kind::Files) ? FilesHandover({handed}) : Of(Handover::Kind(kind));
        window.TakeHandover(handover);

        QVERIFY(window.isVisible());
        const bool running = window.Control.Job() != nullptr && !paused;
        QCOMPARE(running, starts);
        if (starts) {
            QCOMPARE(window.Control.CurrentSource(), saved); // the queue's head comes first
        }
        QStringList expected = starts || paused ? QStringList{} : QStringList{saved};
        if (kind == int(Handover::Kind::Files)) {
            expected << handed;
        }
        QCOMPARE(f.Rows(), expected);
        QCOMPARE(window.NextFileButton->isEnabled(), !expected.isEmpty());
    }

    void ACancelledSaveDialogQueuesNothing() {
        StartupFixture f;
        f.StoreQueue({{"/mnt/saved.avi", "/home/u/saved.avi"}});
        TMainWndForm& window = f.Create();
        window.ReleaseHandovers();
        f.Prompts.AnswerFiles(std::nullopt);
        window.TakeHandover(FilesHandover({"/mnt/x.bin"}));
        QCOMPARE(f.Rows(), QStringList{"/mnt/saved.avi"});
        QVERIFY(window.Control.Job() == nullptr);
        QCOMPARE(f.StoredSources(), QStringList{"/mnt/saved.avi"});
    }

    // A start during the start-up (the save dialog of the command line open) is taken after it,
    // in the order they came.
    void HandoversWaitForTheStartUpAndComeInOrder() {
        StartupFixture f;
        TMainWndForm& window = f.Create();
        const QString a = f.MakeFile("a.bin");
        const QString b = f.MakeFile("b.bin");
        f.Prompts.AnswerFiles(QStringList{f.Folder() + "a-copy.bin"});
        f.Prompts.AnswerFiles(QStringList{f.Folder() + "b-copy.bin"});
        window.TakeHandover(FilesHandover({a}));
        window.TakeHandover(FilesHandover({b}));
        QVERIFY(f.Prompts.FileDialogs.empty());
        window.ReleaseHandovers();
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(2));
        QCOMPARE(window.Control.CurrentSource(), a);
        QCOMPARE(f.Rows(), QStringList{b});
    }

    // Handovers answered just as the end began are not lost: their files go into the save folder
    // under their own names, and the final save holds them; without a folder they are named.
    void TheEndKeepsWhatWasHandedButNotTaken_data() {
        QTest::addColumn<QString>("saveFolder");
        QTest::newRow("a save folder") << "/home/u/in";
        QTest::newRow("none chosen") << "";
    }
    void TheEndKeepsWhatWasHandedButNotTaken() {
        QFETCH(QString, saveFolder);
        StartupFixture f;
        f.Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
        f.Store().WriteString("SaveToPath", saveFolder.toStdString());
        f.StoreQueue({{"/mnt/saved.avi", "/home/u/saved.avi"}});
        TMainWndForm& window = f.Create();
        window.ReleaseHandovers();
        window.OnShutdownBegins = [] {
            return std::vector<Handover>{FilesHandover({"/mnt/late.avi"}),
                                         Of(Handover::Kind::Show)};
        };
        f.Close();
        if (saveFolder.isEmpty()) {
            QVERIFY(f.Prompts.Errors.value(0).contains("/mnt/late.avi"));
            QCOMPARE(f.StoredSources(), QStringList{"/mnt/saved.avi"});
        } else {
            QCOMPARE(f.Prompts.Errors, QStringList{});
            QCOMPARE(f.StoredSources(), (QStringList{"/mnt/saved.avi", "/mnt/late.avi"}));
            QCOMPARE(f.StoredText("SaveToPath"), saveFolder.toStdString());
        }
    }

    // Another window holds the queue: whatever this start was to do, the stored queue is neither
    // loaded nor written, and the start says why.
    void AQueueOwnedElsewhereIsNeitherLoadedNorSaved_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ends");
        QTest::newRow("no arguments") << QStringList{} << false;
        QTest::newRow("-continue") << QStringList{"-continue"} << true;
        QTest::newRow("a file") << QStringList{"/mnt/new.avi"} << false;
    }
    void AQueueOwnedElsewhereIsNeitherLoadedNorSaved() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, ends);
        StartupFixture f;
        f.StoreQueue({{"/mnt/saved.avi", "/home/u/saved.avi"}});
        const StoreLock owner = StoreLock::Take(TRegistry::DefaultPath());
        QVERIFY(owner.Held());
        f.Prompts.AnswerFiles(QStringList{f.Folder() + "new.avi"});
        TMainWndForm& window = f.Create(arguments);
        QVERIFY(f.Prompts.Errors.value(0).contains("очередь открыта в другом окне Netcarry"));
        QVERIFY(!f.Rows().contains("/mnt/saved.avi"));
        QCOMPARE(window.EndRequested(), ends);
        QCOMPARE(window.ExitStatus(), ends ? 1 : 0);
        window.MSaveQueueClick(&window);
        f.Close();
        QCOMPARE(f.StoredSources(), QStringList{"/mnt/saved.avi"});
    }
};

NETCARRY_QT_SUITE(QueueOwnerTest);
#include "QueueOwnerTest.moc"
