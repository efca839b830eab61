// What the window tells the desktop while it copies: a notification where the user looks
// elsewhere when the queue is done or a copy fails, and the progress over the launcher. On a
// private session bus with a notification server and a dock of the test's own.
#include "ControlFixture.h"
#include "JobFixture.h"
#include "desktop/DesktopNotifier.h"
#include "desktop/DesktopOnPrivateBus.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/qtcore/TTimer.h"
#include "support/QtSuites.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <optional>

namespace {

constexpr std::int64_t Block = 65536;
const QString ReadErrorText =
    QStringLiteral("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\"");

// The window shown, and active or behind another window of the program.
struct Placement {
    explicit Placement(TMainWndForm& window, bool active) {
        window.show();
        QWidget* front = &window;
        if (!active) {
            Elsewhere.emplace();
            Elsewhere->show();
            front = &*Elsewhere;
        }
        front->activateWindow();
        Ready = QTest::qWaitForWindowActive(front) && window.isActiveWindow() == active;
    }
    std::optional<QWidget> Elsewhere;
    bool Ready = false;
};

// The fields of a finished job as a copy under way would have them at a tick.
void SetJob(TDownloadThread& job, std::int64_t position, std::int64_t total) {
    TransferSample values = job.Sample();
    values.Position = position;
    values.TotalSize = total;
    job.Preset(values);
}

} // namespace

class DesktopWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void Notifications_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("box"); // the message box's text; none for no box
        const QString done = QStringLiteral("Все файлы скачаны");
        const QString writeError = QStringLiteral("Ошибка записи файла");
        QTest::newRow("queue done, in the background") << "done" << false << done;
        QTest::newRow("queue done, in the foreground") << "done" << true << done;
        QTest::newRow("read error, in the background") << "read error" << false << ReadErrorText;
        QTest::newRow("read error, in the foreground") << "read error" << true << ReadErrorText;
        QTest::newRow("write error, in the background") << "write error" << false << writeError;
        QTest::newRow("write error, in the foreground") << "write error" << true << writeError;
        // No message box waits: the copy goes on by itself.
        QTest::newRow("read error resumed automatically, in the background")
            << "resumed read error" << false << QString();
    }
    // The message box comes as ever; a window in the background sends its text besides.
    void Notifications() {
        QFETCH(QString, outcome);
        QFETCH(bool, active);
        QFETCH(QString, box);
        const QString notified = active ? QString() : box;
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        ControlFixture f(desktop.Bus);
        f.Window.Settings.AutoResume = outcome == "resumed read error";
        const Placement placement(f.Window, active);
        QVERIFY(placement.Ready);

        if (outcome == "write error") {
            f.Source("a.bin", 2 * Block);
            f.Window.AddToQueue(f.Path("a.bin"), "/dev/full", false);
        } else {
            if (outcome == "done") {
                f.Source("a.bin", 2 * Block);
            }
            f.Enqueue("a.bin"); // not there for a read error
        }
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        if (outcome == "done") {
            QVERIFY(f.Copied("a.bin"));
        }
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(box.isEmpty() ? 0 : 1));
        if (!box.isEmpty()) {
            QCOMPARE(Sentence(f.Prompts.Messages[0]), box);
        }

        // What the program's connection sends reaches the server in order: whatever the window
        // sent is there once the last word is.
        const QString last = QStringLiteral("последнее");
        QVERIFY(DesktopNotifier(desktop.Bus).Notify(last, false));
        QTRY_VERIFY(!desktop.Server.Calls.isEmpty() && desktop.Server.Calls.last().Body == last);
        QStringList bodies;
        for (const NotificationServer::Call& call : desktop.Server.Calls) {
            bodies << Sentence(call.Body); // the file and why follow the box's words
        }
        bodies.removeLast();
        // The server reads its body as markup.
        QCOMPARE(bodies,
                 notified.isEmpty() ? QStringList() : QStringList{notified.toHtmlEscaped()});
    }

    void TheProgressFollowsTheTicks() {
        InstallQtUiWaker();
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        JobFixture f(100000, desktop.Bus);
        TDownloadThread& job = f.Finished();
        for (const std::int64_t position : {250, 500, 1000}) {
            SetJob(job, position, 1000);
            f.Window.UpdateValues(f.Window.Timer1);
        }
        SetJob(job, 0, 0); // a source found empty
        f.Window.UpdateValues(f.Window.Timer1);
        QTRY_COMPARE(desktop.Dock.Updates.size(), 4);
        QList<std::optional<double>> shown;
        for (const LauncherRecorder::Update& update : desktop.Dock.Updates) {
            QCOMPARE(update.Uri, QStringLiteral("application://netcarry.desktop"));
            QVERIFY(Visible(update));
            shown << Progress(update);
        }
        QCOMPARE(shown, (QList<std::optional<double>>{0.25, 0.5, 1.0, 0.0}));
    }

    void TheProgressGoesAwayWhenNothingIsCopied_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("paused") << "paused";
        QTest::newRow("queue done") << "done";
        QTest::newRow("next file does not open") << "next file";
        QTest::newRow("window closed") << "closed";
    }
    // One update while copying, one that takes it away; none after that, the last tick of a
    // completed file and idle ticks included.
    void TheProgressGoesAwayWhenNothingIsCopied() {
        QFETCH(QString, end);
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        auto f = std::make_unique<ControlFixture>(desktop.Bus);
        f->Source("a.bin", 8 * Block);
        f->Enqueue("a.bin");
        if (end == "paused" || end == "closed") {
            f->Window.Settings.SpeedLimit = Block; // still copying when it is stopped
        }
        if (end == "next file") {
            f->Enqueue("missing.bin");
        }
        f->StartQueue();
        QVERIFY(f->ServeUntilTransferring());
        f->Window.UpdateValues(f->Window.Timer1);
        f->Window.Timer1->SetEnabled(false); // the test ticks itself, so no tick hides it
        if (end == "paused") {
            f->Window.PauseButton->click();
            QCOMPARE(int(f->Window.Control.Phase()), int(TransferPhase::Paused));
        } else if (end == "closed") {
            f.reset();
        } else {
            QVERIFY(f->ServeUntilNoJob());
            QCOMPARE(int(f->Window.Control.Phase()),
                     int(end == "done" ? TransferPhase::AllDone : TransferPhase::ReadError));
        }
        // At once, not at the next tick.
        QTRY_COMPARE(desktop.Dock.Updates.size(), 2);
        QVERIFY(Visible(desktop.Dock.Updates[0]));
        QVERIFY(!Visible(desktop.Dock.Updates[1]));
        QVERIFY(desktop.Dock.Updates[1].Properties.contains(QStringLiteral("progress-visible")));
        if (f) {
            f->Window.UpdateValues(f->Window.Timer1); // an idle tick sends nothing
            // The program's connection keeps its order: the idle tick's update would come first.
            QVERIFY(LauncherProgress(desktop.Bus).Show(0.5));
            QTRY_COMPARE(desktop.Dock.Updates.size(), 4);
            QCOMPARE(Progress(desktop.Dock.Updates[2]), 0.5);
        }
    }

    // A bus that accepts and never answers: the copy, its message box and its ticks go on as
    // without one, and nothing reaches the desktop.
    void AHungBusHoldsNothingUp() {
        PrivateBus daemon;
        daemon.Stop();
        ControlFixture f(std::make_shared<DesktopBus>(daemon.Address));
        const Placement placement(f.Window, false);
        QVERIFY(placement.Ready);
        QElapsedTimer clock;
        clock.start();
        f.Source("a.bin", 2 * Block);
        f.Enqueue("a.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilTransferring());
        f.Window.UpdateValues(f.Window.Timer1);
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Prompts.Messages.size(), std::size_t{1});
        // A wait for the bus would last its reply timeout, 25 seconds.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

NETCARRY_QT_SUITE(DesktopWindowTest);
#include "DesktopWindowTest.moc"
