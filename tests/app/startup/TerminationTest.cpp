// A termination signal ends the program whatever waits for the user in front of the main window,
// with the real boxes and dialogs: they are dismissed, and the settings and the queue are saved.
#include "StartupFixture.h"
#include "platform/qt/QtPrompts.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/qtcore/TerminationSignals.h"
#include "support/QtSuites.h"
#include "transfer/Downloadthread.h"
#include "window/about/AboutWnd.h"
#include "window/login/LoginDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The window as the program runs it: the real seam, and SIGTERM closing the window.
struct RunningWindow {
    explicit RunningWindow(StartupFixture& fixture, const QStringList& arguments = {})
        : Window(Prompts, Modals) {
        std::vector<QByteArray> bytes;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toUtf8());
        }
        StartupFixture::GiveArguments(Window, bytes);
        Guarded(Prompts, [this] { Window.OnCreate(&Window); });
        Window.Settings.SourcePath = fixture.Folder().toUtf8() + "sources/"; // to be saved
    }

    QtPrompts Prompts{PromptsOutput::Screen};
    TAboutBox About{Prompts};
    ModalWindows Modals{nullptr, &About};
    TMainWndForm Window;
    TerminationSignals CloseOnSignal{[this](int) { Window.MFileExitClick(nullptr); }};
};

// A box or a dialog in front of the main window; a box of a background event is shown without
// the modal flag, and blocks the input by itself.
QWidget* ModalShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog*>(window) != nullptr) {
            return window;
        }
    }
    return nullptr;
}

// Runs the message loop, as the program does, until the end is requested; `whenShown` runs once a
// modal window shows, and then SIGTERM comes. Answers the loop's exit status; 2 when nothing
// ended it within ten seconds.
int RunUntilTheEnd(const std::function<void(QWidget& modal)>& whenShown) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = ModalShown()) {
            poll.stop();
            whenShown(*modal);
            std::raise(SIGTERM);
        }
    });
    poll.start(10);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
    return QApplication::exec();
}

} // namespace

class TerminationTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallQtUiWaker(); }

    // The box of a read error does not hold the worker: the job has ended while it shows.
    void WithTheReadErrorsBox() {
        StartupFixture f;
        f.StoreSetting("AutoResume", 0);
        const QString missing = f.Folder() + "missing.bin";
        f.StoreQueue({{missing, f.Folder() + "copy.bin"}});
        RunningWindow running(f, {"-continue"});
        const std::weak_ptr<TDownloadThread> job = running.Window.Control.Job();
        QVERIFY(!job.expired());
        QString text;
        bool noWorkerWaits = false;
        const int status = RunUntilTheEnd([&](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                text = box->text();
            }
            try {
                const std::shared_ptr<TDownloadThread> worker = job.lock();
                noWorkerWaits = worker == nullptr || worker->WaitFor(std::chrono::seconds(5));
            } catch (const std::logic_error&) {
                // The box runs inside the job's own notification.
            }
        });
        QCOMPARE(status, 0);
        QVERIFY(text.startsWith("Ошибка при чтении файла"));
        QVERIFY(noWorkerWaits);
        QVERIFY(ModalShown() == nullptr);
        QCOMPARE(f.StoredSources(), QStringList{missing});
        QCOMPARE(QString::fromStdString(f.StoredText("SourcePath")), f.Folder() + "sources/");
    }

    // A dialog run by a command of the user's, or a login the copy asks for, is cancelled and
    // what opened it goes no further.
    void WithADialog_data() {
        QTest::addColumn<std::function<void(RunningWindow&)>>("open");
        QTest::newRow("about box")
            << std::function([](RunningWindow& r) { r.Window.MAbout->trigger(); });
        QTest::newRow("open dialog")
            << std::function([](RunningWindow& r) { r.Window.MFileDownload->trigger(); });
        QTest::newRow("login dialog") << std::function([](RunningWindow& r) {
            LoginDialog dialog(&r.Window);
            SmbLoginRequest request;
            request.Server = "server";
            request.Share = "share";
            QVERIFY(!AskLogin(r.Prompts, dialog, request));
        });
    }
    void WithADialog() {
        QFETCH(std::function<void(RunningWindow&)>, open);
        StartupFixture f;
        const QString queued = f.MakeFile("queued.bin");
        f.StoreQueue({{queued, f.Folder() + "copy.bin"}});
        RunningWindow running(f);
        running.Window.show();
        QTimer::singleShot(0, [&] { open(running); });
        bool shown = false;
        QCOMPARE(RunUntilTheEnd([&](QWidget&) { shown = true; }), 0);
        QVERIFY(shown);
        QVERIFY(ModalShown() == nullptr);
        QVERIFY(!running.Window.Control.JobLive());
        QCOMPARE(f.StoredSources(), QStringList{queued});
        QCOMPARE(QString::fromStdString(f.StoredText("SourcePath")), f.Folder() + "sources/");
    }
};

NETCARRY_QT_SUITE(TerminationTest);
#include "TerminationTest.moc"
