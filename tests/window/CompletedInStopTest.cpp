#include "ControlFixture.h"
#include "TransferStates.h"
#include "support/QtSuites.h"

#include <memory>

namespace {

// Starts the window's first entry, an empty file, and leaves its job waiting to hand over
// Completed: the copy is done, and a stop from now on comes too late for it. Holding the
// worker while its start is served keeps it from running on into its outcome in the same pass.
bool HoldCompletedJob(TMainWndForm& window, SteppedWaker& waker) {
    window.NextFileButtonClick(window.NextFileButton);
    if (!waker.AwaitWake()) {
        return false;
    }
    const std::shared_ptr<TDownloadThread> job = window.DownloadThread;
    {
        const auto held = job->HoldWorker();
        if (!waker.ServeUntil([&] { return window.Downloading; })) {
            return false;
        }
    }
    return waker.AwaitWake() && window.JobLive() && !job->Finished();
}

enum class Stopper { NextFile, Pause, DownloadChosen, DownloadCancelled };

} // namespace

// A stop can come while the job's last block completes the copy: the job then ends Completed.
// The operation that stopped it decides what follows, once: no row is lost and no second job
// starts.
class CompletedInStopTest final : public QObject {
    Q_OBJECT

private slots:
    void GoesOnOnce_data() {
        QTest::addColumn<Stopper>("stopper");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("Следующий файл") << Stopper::NextFile << "b.bin" << 1;
        QTest::newRow("Пауза: the queue goes on") << Stopper::Pause << "b.bin" << 1;
        QTest::newRow("files chosen") << Stopper::DownloadChosen << "d.bin" << 0;
        QTest::newRow("choice cancelled: the queue goes on")
            << Stopper::DownloadCancelled << "b.bin" << 1;
    }
    void GoesOnOnce() {
        QFETCH(Stopper, stopper);
        QFETCH(QString, next);
        QFETCH(int, rowsLeft);
        ControlFixture f;
        f.Source("a.bin", 0);
        f.Source("b.bin", 1000);
        f.Source("d.bin", 1000);
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            f.Enqueue(name);
        }
        QVERIFY(HoldCompletedJob(f.Window, f.Waker));
        const std::shared_ptr<TDownloadThread> completing = f.Window.DownloadThread;
        switch (stopper) {
        case Stopper::NextFile:
            f.Window.NextFileButton->click();
            break;
        case Stopper::Pause:
            f.Window.PauseButton->click();
            break;
        case Stopper::DownloadChosen:
            f.Prompts.AnswerFiles(QStringList{f.Path("d.bin")});
            f.Prompts.AnswerFiles(QStringList{f.Target("d.bin")});
            f.Window.DownloadButtonClick(f.Window.DownloadButton);
            break;
        case Stopper::DownloadCancelled:
            f.Window.DownloadButtonClick(f.Window.DownloadButton);
            break;
        }
        QVERIFY(completing->Finished());
        QCOMPARE(static_cast<TransferOutcome>(completing->Outcome()), TransferOutcome::Completed);
        QVERIFY(f.Copied("a.bin"));
        QCOMPARE(f.Window.CurrentSource, f.Path(next.toStdString()));
        QCOMPARE(f.Rows(), rowsLeft);
        QVERIFY(f.Window.JobLive());
        QVERIFY(f.Window.DownloadThread != completing);
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);
        QVERIFY(f.Prompts.Messages.empty());
    }

    // Paused on its last file, the queue is done: the usual end, with its message.
    void PauseOnTheLastFile() {
        ControlFixture f;
        f.Source("a.bin", 0);
        f.Enqueue("a.bin");
        QVERIFY(HoldCompletedJob(f.Window, f.Waker));
        f.Window.PauseButton->click();
        QVERIFY(!f.Window.JobLive());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY_STATE(f.Window, TransferState::AllDone);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
    }

    // A window destroyed meanwhile starts nothing more and says nothing.
    void WindowDestroyed() {
        SteppedWaker waker;
        TempDir dir;
        ScriptedPrompts prompts;
        std::fclose(std::fopen(dir.File("a.bin").c_str(), "wb"));
        std::ofstream(dir.File("b.bin"), std::ios::binary) << std::string(1000, 'b');
        auto window = std::make_unique<TMainWndForm>(prompts);
        window->Settings.AutoSave = false;
        for (const char* name : {"a.bin", "b.bin"}) {
            window->AddToQueue(QString::fromStdString(dir.File(name)),
                               QString::fromStdString(dir.File(std::string("copy-") + name)),
                               false);
        }
        QVERIFY(HoldCompletedJob(*window, waker));
        const std::shared_ptr<TDownloadThread> completing = window->DownloadThread;
        window.reset();
        QVERIFY(completing->Finished());
        QVERIFY(QFileInfo::exists(QString::fromStdString(dir.File("copy-a.bin"))));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(dir.File("copy-b.bin"))));
        QVERIFY(prompts.Messages.empty());
    }
};

NETCARRY_QT_SUITE(CompletedInStopTest);
#include "CompletedInStopTest.moc"
