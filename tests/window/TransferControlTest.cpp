#include "ControlFixture.h"
#include "TransferStates.h"
#include "support/QtSuites.h"
#include "window/TProgressBar.h"

#include <QDir>
#include <QLabel>

namespace {

constexpr std::int64_t Block = 65536;

} // namespace

class TransferControlTest final : public QObject {
    Q_OBJECT

private slots:
    void StartUpColumn() {
        ControlFixture f;
        QVERIFY_STATE(f.Window, TransferState::StartUp);
    }

    // The first entry starts, the next one follows at once without a word, and the last one ends
    // with the message.
    void CompletionWithMoreEntriesAndWithTheLast() {
        ControlFixture f;
        f.Source("a.bin", 3 * Block + 100);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.StartQueue();
        QCOMPARE(f.Window.Control.CurrentSource(), f.Path("a.bin"));
        QVERIFY(f.Window.NextFileButton->isEnabled()); // b waits
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);
        QCOMPARE(f.Window.FromFileLabel->text(), f.Path("a.bin"));
        QCOMPARE(f.Window.FromFileLabel->toolTip(), f.Path("a.bin"));
        QCOMPARE(f.Window.ToFileLabel->text(), f.Target("a.bin"));
        QCOMPARE(f.Window.ToFileLabel->toolTip(), f.Target("a.bin"));
        QCOMPARE(f.Window.ProgressBar->Max(), 3 * Block + 100);
        QVERIFY(f.Window.Timer1->Enabled());
        f.Window.UpdateValues(f.Window.Timer1);

        QVERIFY(f.Serve([&] { return f.Window.Control.CurrentSource() == f.Path("b.bin"); }));
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(f.Prompts.Messages.empty());
        QCOMPARE(f.Rows(), 0);
        QVERIFY(!f.Window.NextFileButton->isEnabled());
        QCOMPARE(f.Window.Control.ElapsedSeconds(), 0); // counted anew for the next file
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);

        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("b.bin"));
        QVERIFY_STATE(f.Window, TransferState::AllDone);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(f.Prompts.Messages[0].Text, QString("Все файлы скачаны"));
        QCOMPARE(f.Prompts.Messages[0].Caption, QString());
        QCOMPARE(f.Prompts.Messages[0].Icon, MessageIcon::None);
        // The last sampling showed the finished job's zeroed sizes; the bar is back at 0 and the
        // labels name no file.
        QCOMPARE(f.Window.SizeLabel->text(), QString("0б из 0б"));
        QCOMPARE(f.Window.ProgressBar->Position(), 0);
        QCOMPARE(f.Window.FromFileLabel->text(), QString());
        QVERIFY(f.Window.Control.CurrentSource().isEmpty());
        QVERIFY(f.Window.Control.CurrentTarget().isEmpty());
    }

    // With AutoCloseWindow the end of the queue saves the queue and closes the window, silently.
    void LastFileWithAutoClose() {
        ControlFixture f;
        f.Window.Settings.AutoCloseWindow = true;
        f.Window.show();
        f.Source("a.bin", 1000);
        f.Enqueue("a.bin");
        f.Window.SaveQueue();
        f.StartQueue();
        QCOMPARE(f.StoredSources(), QStringList{f.Path("a.bin")}); // AutoSave is off
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY(!f.Window.isVisible());
        QCOMPARE(f.StoredSources(), QStringList());
        QVERIFY(f.Prompts.Messages.empty());
    }

    // A paused file resumes 65536 bytes before the end of its target, and its time goes on.
    void PauseAndResume() {
        ControlFixture f;
        f.Source("a.bin", 16 * Block);
        f.Enqueue("a.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        for (int tick = 0; tick < 3; ++tick) {
            f.Window.UpdateValues(f.Window.Timer1);
        }
        QVERIFY(f.Serve([&] { return f.Window.ProgressBar->Position() >= 4 * Block; }));

        f.Window.PauseButton->click();
        QVERIFY(!f.Window.Control.JobLive());
        QVERIFY_STATE(f.Window, TransferState::Paused);
        const std::int64_t copied = QFileInfo(f.Target("a.bin")).size();
        QVERIFY(copied >= 4 * Block && copied < 16 * Block);
        QCOMPARE(f.Window.Control.ElapsedSeconds(), 3);
        QCOMPARE(f.Window.Control.CurrentSource(), f.Path("a.bin"));

        f.Window.PauseButton->click(); // now "Продолжить"
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);
        QCOMPARE(f.Window.ProgressBar->Position(), copied - Block);
        QCOMPARE(f.Window.Control.ElapsedSeconds(), 3);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.Control.ElapsedSeconds(), 4);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QVERIFY_STATE(f.Window, TransferState::AllDone);
    }

    // Two quick "Продолжить" while the job still opens its files start one job; the pause button
    // then stops that job.
    void TwoQuickResumesStartOneJob() {
        ControlFixture f;
        QVERIFY(f.Paused("a.bin", 8 * Block));
        QVERIFY_STATE(f.Window, TransferState::Paused);

        f.Window.MFileResume->trigger();
        const std::shared_ptr<TDownloadThread> first = f.Window.Control.Job();
        QVERIFY(first != nullptr);
        f.Window.MFileResume->trigger(); // the first job has not even reported its start
        QCOMPARE(f.Window.Control.Job(), first);
        f.Window.PauseButton->click();
        QVERIFY(!f.Window.Control.JobLive());
        QVERIFY(first->Finished());
        QCOMPARE(static_cast<TransferOutcome>(first->Outcome()), TransferOutcome::Paused);
        QVERIFY_STATE(f.Window, TransferState::Paused);
    }

    // "Следующий файл" during a copy passes through the pause and starts the next entry; the
    // queue is saved with AutoSave.
    void NextFileDuringACopy() {
        ControlFixture f;
        f.Window.Settings.AutoSave = true;
        f.Source("a.bin", 8 * Block);
        f.Source("b.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.Enqueue("c.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        f.Window.NextFileButton->click();
        QCOMPARE(f.Window.StatusBar->PanelText(1), QString("Состояние: пауза"));
        QCOMPARE(f.Window.Control.CurrentSource(), f.Path("b.bin"));
        QCOMPARE(f.Rows(), 1);
        QVERIFY(f.Window.NextFileButton->isEnabled());
        QCOMPARE(f.StoredSources(), (QStringList{f.Path("b.bin"), f.Path("c.bin")}));
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);
        QCOMPARE(f.Window.FromFileLabel->text(), f.Path("b.bin"));
        QVERIFY(QFileInfo(f.Target("a.bin")).size() < 8 * Block); // given up, left on disk
    }

    // "Выбрать и скачать файл" during a copy pauses it; a cancelled dialog leaves it paused and
    // current, a completed choice replaces the queue and starts its first file.
    void DownloadDuringACopy_data() {
        QTest::addColumn<int>("answered"); // dialogs completed: 0 none, 1 the open one, 2 both
        QTest::newRow("open dialog cancelled") << 0;
        QTest::newRow("save dialog cancelled") << 1;
        QTest::newRow("both completed") << 2;
    }
    void DownloadDuringACopy() {
        QFETCH(int, answered);
        ControlFixture f;
        f.Source("a.bin", 8 * Block);
        f.Source("c.bin", 1000);
        f.Source("d.bin", 1000);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        if (answered >= 1) {
            f.Prompts.AnswerFiles(QStringList{f.Path("c.bin"), f.Path("d.bin")});
        }
        QDir(f.Path("")).mkdir("in");
        if (answered >= 2) {
            f.Prompts.AnswerFiles(QStringList{f.Path("in/c.bin")}); // d follows into its folder
        } else {
            f.Prompts.AnswerFiles(std::nullopt);
        }
        // The button is disabled while a copy runs; its handler is what the menu and start-up
        // reach as well.
        f.Window.DownloadButtonClick(f.Window.DownloadButton);
        if (answered < 2) {
            QVERIFY(!f.Window.Control.JobLive());
            QVERIFY_STATE(f.Window, TransferState::Paused);
            QCOMPARE(f.Window.Control.CurrentSource(), f.Path("a.bin"));
            QCOMPARE(f.Rows(), 1);
            return;
        }
        QCOMPARE(f.Window.Control.CurrentSource(), f.Path("c.bin"));
        QCOMPARE(f.Rows(), 1); // d; b went with the old queue
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_STATE(f.Window, TransferState::Transferring);
        QVERIFY(QFileInfo(f.Target("a.bin")).size() < 8 * Block);
        QVERIFY(f.ServeUntilNoJob());
        for (const char* name : {"c.bin", "d.bin"}) {
            QCOMPARE(f.Contents(f.Path(std::string("in/") + name)), f.Contents(f.Path(name)));
        }
    }

    // With an empty queue the labels and the caption are cleared, but the current transfer stays
    // and "Продолжить" resumes it.
    void StartNextFileWithAnEmptyQueue() {
        ControlFixture f;
        QVERIFY(f.Paused("a.bin", 8 * Block));
        f.Window.SetCaption("42% a.bin");
        f.Window.StartNextFile();
        QCOMPARE(f.Window.FromFileLabel->text(), QString());
        QCOMPARE(f.Window.ToFileLabel->toolTip(), QString());
        QCOMPARE(f.Window.Caption(), QString("Netcarry"));
        QCOMPARE(f.Window.Control.CurrentSource(), f.Path("a.bin"));
        QVERIFY(!f.Window.Control.JobLive());
        f.Window.PauseButton->click();
        QVERIFY(f.ServeUntilTransferring());
        QCOMPARE(f.Window.FromFileLabel->text(), f.Path("a.bin"));
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
    }

    // A window closed while its job copies stops the job and waits for its worker.
    void WindowClosedDuringACopy() {
        SteppedWaker waker;
        TempDir dir;
        ScriptedPrompts prompts;
        std::shared_ptr<TDownloadThread> job;
        {
            TMainWndForm window(prompts);
            std::ofstream(dir.File("a.bin"), std::ios::binary) << std::string(8 * Block, 'a');
            window.Control.Stage(nullptr, QString::fromStdString(dir.File("a.bin")),
                                 QString::fromStdString(dir.File("copy.bin")), TransferPhase::Idle);
            window.ResumeButtonClick(&window);
            job = window.Control.Job();
            QVERIFY(waker.ServeUntil([&] { return window.Control.Downloading(); }));
        }
        QVERIFY(job->Finished());
        QCOMPARE(static_cast<TransferOutcome>(job->Outcome()), TransferOutcome::Paused);
    }
};

NETCARRY_QT_SUITE(TransferControlTest);
#include "TransferControlTest.moc"
