#include "ControlFixture.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qt/TStatusBar.h"
#include "support/QtSuites.h"

#include <QAction>
#include <QLabel>

namespace {

constexpr std::int64_t Block = 65536;

// The controls as each phase is designed to show them: the stopped phases wait for "Продолжить",
// the idle ones for a new choice, a copy for "Пауза"; a job that opens its files changes nothing
// yet.
std::optional<PhaseControls> DesignedControls(TransferPhase phase) {
    const QString pause = "Пауза";
    const QString resume = "Продолжить";
    switch (phase) {
    case TransferPhase::Idle:
    case TransferPhase::AllDone:
        return PhaseControls{true, false, pause, false, false};
    case TransferPhase::Copying:
        return PhaseControls{false, true, pause, true, false};
    case TransferPhase::Paused:
    case TransferPhase::ResumePending:
    case TransferPhase::ReadError:
    case TransferPhase::WriteError:
        return PhaseControls{true, true, resume, false, true};
    case TransferPhase::Opening:
    case TransferPhase::Ended:
        break;
    }
    return std::nullopt;
}

// What of the designed controls of the present phase the window does not show; empty when it
// shows all of them.
QString TableMismatch(const TMainWndForm& w) {
    const std::optional<PhaseControls> c = DesignedControls(w.Control.Phase());
    if (!c) {
        return {};
    }
    QStringList wrong;
    auto expect = [&](const char* what, auto shown, auto wanted) {
        if (shown != wanted) {
            wrong << QStringLiteral("%1 is %2, not %3").arg(what).arg(shown).arg(wanted);
        }
    };
    expect("DownloadButton enabled", w.DownloadButton->isEnabled(), c->Download);
    expect("MFileDownload enabled", w.MFileDownload->isEnabled(), c->Download);
    expect("PauseButton enabled", w.PauseButton->isEnabled(), c->Pause);
    expect("PauseButton caption", w.PauseButton->text(), c->PauseCaption);
    expect("MFilePause enabled", w.MFilePause->isEnabled(), c->FilePause);
    expect("MFileResume enabled", w.MFileResume->isEnabled(), c->FileResume);
    return wrong.join(QStringLiteral("; "));
}

#define QVERIFY_TABLE(window, phase)                                                               \
    do {                                                                                           \
        QCOMPARE(int((window).Control.Phase()), int(phase));                                       \
        const QString mismatch = TableMismatch(window);                                            \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                        \
    } while (false)

} // namespace

// What the window adds to the transfer controller: its controls follow the controller's table,
// it shows the paths, the bar and the status, and its controls reach the controller's commands.
class TransferWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // One transfer through the phases the user sees, from the buttons and the menu.
    void ControlsFollowThePhase() {
        ControlFixture f;
        QVERIFY_TABLE(f.Window, TransferPhase::Idle);
        f.Source("a.bin", 8 * Block);
        f.Enqueue("a.bin");
        f.Enqueue("b.bin"); // not there: its source does not open
        f.StartQueue();
        QVERIFY(f.Window.NextFileButton->isEnabled()); // b waits
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_TABLE(f.Window, TransferPhase::Copying);
        QCOMPARE(f.Window.FromFileLabel->text(), f.Path("a.bin"));
        QCOMPARE(f.Window.ToFileLabel->toolTip(), f.Target("a.bin"));
        QCOMPARE(f.Window.ProgressBar->Max(), 8 * Block);
        QVERIFY(f.Window.Timer1->Enabled());
        QCOMPARE(f.Window.StatusBar->PanelText(1), QString("Состояние: закачка"));

        f.Window.MFilePause->trigger();
        QVERIFY_TABLE(f.Window, TransferPhase::Paused);
        QCOMPARE(f.Window.StatusBar->PanelText(1), QString("Состояние: пауза"));
        QVERIFY(!f.Window.Control.JobLive());
        f.Window.MFileResume->trigger();
        QVERIFY(f.Window.Control.JobLive());
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_TABLE(f.Window, TransferPhase::Copying);
        f.Window.PauseButton->click();
        QVERIFY_TABLE(f.Window, TransferPhase::Paused);

        f.Window.NextFileButton->click(); // on to b, which does not open
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_TABLE(f.Window, TransferPhase::ReadError);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));

        f.Window.Settings.AutoResume = true;
        f.Window.PauseButton->click(); // "Продолжить": b still does not open
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_TABLE(f.Window, TransferPhase::ResumePending);
        QVERIFY(f.Window.ResumeTimer->Enabled()); // the controller's timer

        f.Source("b.bin", 1000); // the share is back
        emit f.Window.ResumeTimer->Fired();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("b.bin"));
        QVERIFY_TABLE(f.Window, TransferPhase::AllDone);
        QCOMPARE(f.Window.FromFileLabel->text(), QString());
        QCOMPARE(f.Window.ProgressBar->Position(), 0);
        QCOMPARE(f.Window.SizeLabel->text(), QString("0б из 0б")); // the last tick, shown
    }

    // A full disk shows the write error's column.
    void WriteError() {
        ControlFixture f;
        f.Source("a.bin", 300000);
        f.Window.AddToQueue(f.Path("a.bin"), "/dev/full", false);
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_TABLE(f.Window, TransferPhase::WriteError);
    }

    // Loading the queue anew gives the paused transfer up: nothing is left to resume, so the menu
    // offers no "Продолжить" either.
    void LoadAfterAPause() {
        ControlFixture f;
        QVERIFY(f.Paused("a.bin", 8 * Block));
        f.Window.MLoadQueue->trigger();
        QVERIFY_TABLE(f.Window, TransferPhase::Idle);
        QVERIFY(!f.Window.MFileResume->isEnabled());
        QVERIFY(f.Window.Control.CurrentSource().isEmpty());
    }

    // "Выбрать и скачать файл" and its menu item run the open dialog; a cancelled one leaves the
    // queue as it was.
    void DownloadCommandsOpenTheDialog_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("DownloadButton") << false;
        QTest::newRow("MFileDownload") << true;
    }
    void DownloadCommandsOpenTheDialog() {
        QFETCH(bool, menu);
        ControlFixture f;
        f.Enqueue("a.bin");
        if (menu) {
            f.Window.MFileDownload->trigger();
        } else {
            f.Window.DownloadButton->click();
        }
        QCOMPARE(f.Prompts.FileDialogs.size(), std::size_t(1));
        QCOMPARE(f.Rows(), 1);
        QVERIFY(!f.Window.Control.JobLive());
    }
};

NETCARRY_QT_SUITE(TransferWindowTest);
#include "TransferWindowTest.moc"
