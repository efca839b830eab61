#include "ControllerFixture.h"
#include "support/QtSuites.h"

#include <QDir>

namespace {

constexpr std::int64_t Block = 65536;

} // namespace

class TransferControllerTest final : public QObject {
    Q_OBJECT

private slots:
    void StartsIdle() {
        ControllerFixture f;
        QVERIFY_PHASE(f, TransferPhase::Idle);
    }

    // The first entry starts, the next one follows at once without a word, and the last one ends
    // with the message.
    void CompletionWithMoreEntriesAndWithTheLast() {
        ControllerFixture f;
        f.Source("a.bin", 3 * Block + 100);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.StartQueue();
        QCOMPARE(f.Control.CurrentSource(), f.Path("a.bin"));
        QVERIFY(f.Display.NextFileAvailable.value_or(false)); // b waits
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QCOMPARE(f.Display.Source, f.Path("a.bin"));
        QCOMPARE(f.Display.Source, f.Path("a.bin"));
        QCOMPARE(f.Display.Target, f.Target("a.bin"));
        QCOMPARE(f.Display.Target, f.Target("a.bin"));
        QCOMPARE(f.Display.Total, 3 * Block + 100);
        QVERIFY(f.Display.Ticking);
        f.Control.Tick();

        QVERIFY(f.Serve([&] { return f.Control.CurrentSource() == f.Path("b.bin"); }));
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(f.Prompts.Messages.empty());
        QCOMPARE(f.Rows(), 0);
        QVERIFY(!f.Display.NextFileAvailable.value_or(false));
        QCOMPARE(f.Control.ElapsedSeconds(), 0); // counted anew for the next file
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);

        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("b.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(f.Prompts.Messages[0].Text, QString("Все файлы скачаны"));
        QCOMPARE(f.Prompts.Messages[0].Caption, QString());
        QCOMPARE(f.Prompts.Messages[0].Icon, MessageIcon::None);
        // The last sampling showed the finished job's zeroed sizes; the bar is back at 0 and the
        // labels name no file.
        QVERIFY(f.Display.LastTick.has_value());
        QCOMPARE(f.Display.LastTick->Position, 0);
        QCOMPARE(f.Display.LastTick->TotalSize, 0);
        QCOMPARE(f.Display.Position, 0);
        QCOMPARE(f.Display.Source, QString());
        QVERIFY(f.Control.CurrentSource().isEmpty());
        QVERIFY(f.Control.CurrentTarget().isEmpty());
    }

    // With AutoCloseWindow the end of the queue saves the queue and closes the window, silently.
    void LastFileWithAutoClose() {
        ControllerFixture f;
        f.Values.AutoCloseWindow = true;
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        f.Display.SaveQueue();
        f.StartQueue();
        QCOMPARE(f.StoredSources(), QStringList{f.Path("a.bin")}); // AutoSave is off
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QCOMPARE(f.Display.Closed, 1);
        QCOMPARE(f.StoredSources(), QStringList());
        QVERIFY(f.Prompts.Messages.empty());
    }

    // A paused file resumes 65536 bytes before the end of its target, and its time goes on.
    void PauseAndResume() {
        ControllerFixture f;
        f.Source("a.bin", 16 * Block);
        f.Enqueue("a.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        for (int tick = 0; tick < 3; ++tick) {
            f.Control.Tick();
        }
        QVERIFY(f.Serve([&] { return f.Display.Position >= 4 * Block; }));

        f.Control.Pause();
        QVERIFY(!f.Control.JobLive());
        QVERIFY_PHASE(f, TransferPhase::Paused);
        const std::int64_t copied = QFileInfo(f.Target("a.bin")).size();
        QVERIFY(copied >= 4 * Block && copied < 16 * Block);
        QCOMPARE(f.Control.ElapsedSeconds(), 3);
        QCOMPARE(f.Control.CurrentSource(), f.Path("a.bin"));

        f.Control.Pause(); // now "Продолжить"
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QCOMPARE(f.Display.Position, copied - Block);
        QCOMPARE(f.Control.ElapsedSeconds(), 3);
        f.Control.Tick();
        QCOMPARE(f.Control.ElapsedSeconds(), 4);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
    }

    // Two quick "Продолжить" while the job still opens its files start one job; the pause button
    // then stops that job.
    void TwoQuickResumesStartOneJob() {
        ControllerFixture f;
        QVERIFY(f.Paused("a.bin", 8 * Block));
        QVERIFY_PHASE(f, TransferPhase::Paused);

        f.Control.Resume();
        const std::shared_ptr<TDownloadThread> first = f.Control.Job();
        QVERIFY(first != nullptr);
        f.Control.Resume(); // the first job has not even reported its start
        QCOMPARE(f.Control.Job(), first);
        f.Control.Pause();
        QVERIFY(!f.Control.JobLive());
        QVERIFY(first->Finished());
        QCOMPARE(static_cast<TransferOutcome>(first->Outcome()), TransferOutcome::Paused);
        QVERIFY_PHASE(f, TransferPhase::Paused);
    }

    // "Следующий файл" during a copy passes through the pause and starts the next entry; the
    // queue is saved with AutoSave.
    void NextFileDuringACopy() {
        ControllerFixture f;
        f.Values.AutoSave = true;
        f.Source("a.bin", 8 * Block);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.Enqueue("c.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        f.Control.NextFile();
        QCOMPARE(f.Display.Status, QString("пауза"));
        QCOMPARE(f.Control.CurrentSource(), f.Path("b.bin"));
        QCOMPARE(f.Rows(), 1);
        QVERIFY(f.Display.NextFileAvailable.value_or(false));
        QCOMPARE(f.StoredSources(), (QStringList{f.Path("b.bin"), f.Path("c.bin")}));
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QCOMPARE(f.Display.Source, f.Path("b.bin"));
        QVERIFY(QFileInfo(f.Target("a.bin")).size() < 8 * Block); // given up, left on disk
    }

    // "Выбрать и скачать файл" during a copy pauses it; a cancelled dialog leaves it paused and
    // current, a completed choice replaces the queue and starts its first file.
    // The resume timer can start the old transfer again while the dialogs are open; the chosen
    // file then starts in its place, and the old job is stopped rather than left copying behind
    // the window that names the new file.
    void ChosenFileReplacesAJobTheTimerStartedBehindTheDialogs() {
        ControllerFixture f;
        f.Values.AutoResume = true;
        f.Enqueue("late.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::ResumePending);
        f.Source("late.bin", 100 * Block); // the share is back
        f.Source("new.bin", 1000);
        std::shared_ptr<TDownloadThread> resumed;
        f.Control.ChooseAndDownload([&] {
            emit f.Control.ResumeTimer.Fired();
            resumed = f.Control.Job();
            f.Enqueue("new.bin");
            return true;
        });
        QVERIFY(resumed != nullptr);
        QVERIFY(resumed->StopRequested());
        QVERIFY(resumed->Finished());
        QCOMPARE(f.Control.CurrentSource(), f.Path("new.bin"));
        QVERIFY(f.Control.JobLive());
        QCOMPARE(f.Control.Job()->SourceName, f.Path("new.bin").toStdString());
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("new.bin"));
    }

    void DownloadDuringACopy_data() {
        QTest::addColumn<int>("answered"); // dialogs completed: 0 none, 1 the open one, 2 both
        QTest::newRow("open dialog cancelled") << 0;
        QTest::newRow("save dialog cancelled") << 1;
        QTest::newRow("both completed") << 2;
    }
    void DownloadDuringACopy() {
        QFETCH(int, answered);
        ControllerFixture f;
        f.Source("a.bin", 8 * Block);
        f.Source("c.bin", 1000);
        f.Source("d.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        QDir(f.Path("")).mkdir("in");
        // What the window's dialogs do with those answers: the queue replaced by the chosen files,
        // the first into the chosen target, the rest into its folder.
        f.Control.ChooseAndDownload([&] {
            if (answered < 2) {
                return false;
            }
            f.Queue.Clear();
            f.Enqueue("c.bin", f.Path("in/c.bin"));
            f.Enqueue("d.bin", f.Path("in/d.bin"));
            return true;
        });
        if (answered < 2) {
            QVERIFY(!f.Control.JobLive());
            QVERIFY_PHASE(f, TransferPhase::Paused);
            QCOMPARE(f.Control.CurrentSource(), f.Path("a.bin"));
            QCOMPARE(f.Rows(), 1);
            return;
        }
        QCOMPARE(f.Control.CurrentSource(), f.Path("c.bin"));
        QCOMPARE(f.Rows(), 1); // d; b went with the old queue
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QVERIFY(QFileInfo(f.Target("a.bin")).size() < 8 * Block);
        QVERIFY(f.ServeUntilNoJob());
        for (const char* name : {"c.bin", "d.bin"}) {
            QCOMPARE(f.Contents(f.Path(std::string("in/") + name)), f.Contents(f.Path(name)));
        }
    }

    // With an empty queue the paths and the caption are cleared, but the current transfer stays
    // and "Продолжить" resumes it.
    void StartNextFileWithAnEmptyQueue() {
        ControllerFixture f;
        QVERIFY(f.Paused("a.bin", 8 * Block));
        f.Control.StartNextFile();
        QCOMPARE(f.Display.Source, QString());
        QCOMPARE(f.Display.Target, QString());
        QCOMPARE(f.Display.QueueEmptyShown, 1);
        QCOMPARE(f.Control.CurrentSource(), f.Path("a.bin"));
        QVERIFY(!f.Control.JobLive());
        f.Control.Pause();
        QVERIFY(f.ServeUntilTransferring());
        QCOMPARE(f.Display.Source, f.Path("a.bin"));
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
    }

    // A controller that goes while its job copies stops the job and waits for its worker.
    void DestroyedDuringACopy() {
        SteppedWaker waker;
        TempDir dir;
        RecordedPrompts prompts;
        Settings values;
        QueueModel queue;
        RecordingDisplay display;
        std::shared_ptr<TDownloadThread> job;
        {
            TransferController control(values, queue, prompts, display);
            display.Control = &control;
            std::ofstream(dir.File("a.bin"), std::ios::binary) << std::string(8 * Block, 'a');
            control.Stage(nullptr, QByteArray::fromStdString(dir.File("a.bin")),
                          QByteArray::fromStdString(dir.File("copy.bin")), TransferPhase::Idle);
            control.Resume();
            job = control.Job();
            QVERIFY(waker.ServeUntil([&] { return control.Downloading(); }));
        }
        QVERIFY(job->Finished());
        QCOMPARE(static_cast<TransferOutcome>(job->Outcome()), TransferOutcome::Paused);
    }
};

NETCARRY_QT_SUITE(TransferControllerTest);
#include "TransferControllerTest.moc"
