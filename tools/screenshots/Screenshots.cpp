// Renders the program's windows as PNG pictures, for a look at the layout without a display:
// the main window as designed, its menus, enlarged, at its minimum size, during a real copy, and
// the about box.
#include "platform/qt/QtPrompts.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/qtcore/TTimer.h"
#include "transfer/Downloadthread.h"
#include "window/about/AboutWnd.h"
#include "window/mainwnd/Mainwnd.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

bool Save(QWidget& widget, const QDir& folder, const char* name) {
    // Delivers pending show, resize and layout events first, so that the grab sees the widget in
    // its current state.
    QCoreApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "netcarry-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Blocks the caller but keeps events flowing, so timers go on firing while a copy is under way.
void RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void SetLabel(QLabel* label, const QString& text) {
    label->setText(text);
    label->setToolTip(text);
}

// A real job copies a temporary file at 100 KB/s while the window's timer ticks three times. What
// the transfer control does when a copy starts (labels, buttons, status, queue rows) is set here.
bool ShootCopy(TMainWndForm& window, const QDir& folder) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("film.avi"));
    const QString target = dir.filePath(QStringLiteral("Загрузки/film.avi"));
    QDir(dir.path()).mkdir(QStringLiteral("Загрузки"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1536 * 1024, 'x')) < 0) {
        return false;
    }
    // Closing flushes what QFile still buffers, so the copy finds the full 1536 KB on disk.
    file.close();

    const QStringList rows[] = {
        {"/mnt/server/video/second.avi", "second.avi", "700Мб", dir.path() + "/Загрузки/"},
        {"/mnt/server/iso/debian-12.iso", "debian-12.iso", "3900Мб", dir.path() + "/Загрузки/"},
        {"/mnt/server/docs/readme.txt", "readme.txt", "4096б", dir.path() + "/Загрузки/"},
    };
    for (const QStringList& row : rows) {
        window.Queue.Add(QueueEntry::Of(row[0].toUtf8(), row[2], row[3].toUtf8()));
    }
    SetLabel(window.FromFileLabel, source);
    SetLabel(window.ToFileLabel, target);
    window.DownloadButton->setEnabled(false);
    window.PauseButton->setEnabled(true);
    window.NextFileButton->setEnabled(true);
    // Must be set before the job is created below, since the limit is handed over as an argument
    // there.
    window.Settings.SpeedLimit = 100 * 1024;
    window.SetStatus(QStringLiteral("закачка"));

    // The job gets both paths in the file system's encoding, while the control gets them as UTF-8.
    window.Control.Stage(TDownloadThread::Create(QFile::encodeName(source).toStdString(),
                                                 QFile::encodeName(target).toStdString(),
                                                 window.Settings.BlockSize,
                                                 window.Settings.SpeedLimit,
                                                 window.Settings.SpeedCompensation, window.Control),
                         source.toUtf8(), target.toUtf8(), TransferPhase::Copying);
    window.Timer1->SetEnabled(true);
    // At 100 KB/s the file would take about 15 seconds, so after 3.3 seconds roughly 330 KB are
    // through and the picture shows a copy in progress.
    RunEventLoop(3300);
    const bool ok = Save(window, folder, "main-copy.png");

    // The timer and the job are stopped before `dir` goes out of scope, because its destructor
    // deletes the folder that holds both files.
    window.Timer1->SetEnabled(false);
    window.Control.StopLiveJob();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // QApplication removes the options it knows, such as -platform, from argc and argv, so the
    // count checked next covers just the program's own arguments.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: netcarry-screenshots <folder>\n");
        return 2;
    }
    InstallQtUiWaker();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared ahead of the windows that receive it, so it is destroyed after them.
    QtPrompts prompts;
    bool ok = true;
    {
        TMainWndForm window(prompts);
        window.show();
        // The call stands to the left of `&& ok` here and below, so one failed picture does not
        // keep the later ones from being made, yet still turns the exit code into 1.
        ok = Save(window, folder, "main-design.png") && ok;

        // popup() returns at once, where exec() would block until the menu closed. It takes screen
        // coordinates, hence the mapping; the bar's height places the menu just below it. The menu
        // is a window of its own, so it is grabbed by itself.
        window.MFile->popup(window.mapToGlobal(QPoint(0, window.MainMenu->height())));
        ok = Save(*window.MFile, folder, "menu-file.png") && ok;
        window.MFile->hide();
        window.N4->popup(window.mapToGlobal(QPoint(60, window.MainMenu->height())));
        ok = Save(*window.N4, folder, "menu-queue.png") && ok;
        window.N4->hide();

        window.resize(900, 480);
        ok = Save(window, folder, "main-enlarged.png") && ok;
        window.resize(100, 100); // held at the minimum size
        ok = Save(window, folder, "main-minimum.png") && ok;
    }
    {
        // A new window, so the copy is shown at the initial size and not at the minimum one the
        // previous window was left in.
        TMainWndForm window(prompts);
        window.show();
        ok = ShootCopy(window, folder) && ok;
    }
    TAboutBox about(prompts);
    about.show();
    ok = Save(about, folder, "about.png") && ok;
    return ok ? 0 : 1;
}
