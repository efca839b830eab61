// Times the queue operations of the main window on a store in a temporary folder: adding 1,000
// files at once with AutoSave on (a whole save after each), saving and loading 10,000 entries,
// the memory the window takes for 10,000 rows, and 2,000 small files copied one after another
// by the shown window with AutoSave on (each finished file counted in the stored queue, which is
// compacted now and then).
#include "Timing.h"
#include "control/TransferPhase.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "window/mainwnd/Mainwnd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

void Report(const char* what, Timing timing, double targetSeconds) {
    std::printf("%-52s %8.1f ms (cpu %7.1f ms)   target < %.0f ms: %s\n", what, timing.Wall * 1000,
                timing.Cpu * 1000, targetSeconds * 1000,
                timing.Wall < targetSeconds ? "met" : "MISSED");
    std::fflush(stdout);
}

// Resident and peak memory of the process in KiB, from /proc/self/status.
long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}

QStringList MakeSources(const TempDir& dir, int count) {
    QStringList sources;
    for (int n = 0; n < count; ++n) {
        const QString path =
            QString::fromStdString(dir.File("источник-" + std::to_string(n) + ".mkv"));
        std::ofstream(QFile::encodeName(path).toStdString()) << n;
        sources << path;
    }
    return sources;
}

void AddRows(TMainWndForm& window, int count) {
    for (int n = 0; n < count; ++n) {
        const QString name = QStringLiteral("/film-%1.mkv").arg(n);
        window.AddToQueue((QStringLiteral("/mnt/server/share/Видео/сериал") + name).toUtf8(),
                          (QStringLiteral("/home/user/Загрузки") + name).toUtf8(), false);
    }
}

// Copies `count` files of 1 KiB through a shown window, as "-continue" runs a stored queue, and
// prints the files a second.
// With `inTargets` the program runs in the targets' folder, as a cron job in the home folder that
// copies into it does.
void CopySmallFiles(const TempDir& dir, int count, bool autoSave, bool inTargets = false) {
    const std::string folder = dir.File("small-" + std::to_string(count) +
                                        (autoSave ? "-saved" : "") + (inTargets ? "-here" : ""));
    QDir().mkpath(QString::fromStdString(folder + "/copies"));
    const QString former = QDir::currentPath();
    if (inTargets) {
        QDir::setCurrent(QString::fromStdString(folder + "/copies"));
    }
    ScriptedPrompts prompts;
    TMainWndForm window(prompts);
    window.Registry = std::make_unique<TRegistry>(folder + ".sqlite3");
    window.Settings.AutoSave = false;
    const std::string block(1024, 'k');
    for (int n = 0; n < count; ++n) {
        const std::string name = "/file-" + std::to_string(n) + ".bin";
        std::ofstream(folder + name, std::ios::binary) << block;
        window.AddToQueue(QByteArray::fromStdString(folder + name),
                          QByteArray::fromStdString(folder + "/copies" + name), false);
    }
    window.SaveQueue();
    window.Settings.AutoSave = autoSave;
    window.show();
    QCoreApplication::processEvents();

    const Timing timing = Measure([&] {
        window.NextFileButtonClick(&window);
        while (window.Control.Phase() != TransferPhase::AllDone) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
    QDir::setCurrent(former);
    const std::string what = std::to_string(count) + " files of 1 KiB copied, AutoSave " +
                             (autoSave ? "on" : "off") + (inTargets ? ", run there" : "");
    std::printf("%-52s %8.1f ms (cpu %7.1f ms)   %6.0f files/s   target >= 500: %s\n", what.c_str(),
                timing.Wall * 1000, timing.Cpu * 1000, count / timing.Wall,
                count / timing.Wall >= 500 ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    InstallQtUiWaker();
    TempDir dir;
    std::printf("queue benchmark: stores in %s\n", dir.Path().c_str());

    // The window first, so that its memory is measured on a fresh process.
    // "small N": only the small files' rows, with N files, for a profiler. "here N": one row,
    // run in the targets' folder by the process's first window (a file dialog starts where the
    // process's last one was, so only the first starts in the working folder).
    if (argc > 2 && std::string(argv[1]) == "small") {
        CopySmallFiles(dir, std::atoi(argv[2]), false);
        CopySmallFiles(dir, std::atoi(argv[2]), true);
        return 0;
    }
    if (argc > 2 && std::string(argv[1]) == "here") {
        CopySmallFiles(dir, std::atoi(argv[2]), true, true);
        return 0;
    }
    const long baseKiB = StatusKiB("VmRSS:");
    ScriptedPrompts prompts;
    TMainWndForm window(prompts);
    window.Registry = std::make_unique<TRegistry>(dir.File("registry.sqlite3"));
    window.Settings.AutoSave = false;
    const long emptyWindowKiB = StatusKiB("VmRSS:");
    AddRows(window, 10000);
    const long rowsKiB = StatusKiB("VmRSS:");
    std::printf("%-52s %8ld KiB\n", "memory of the empty window", emptyWindowKiB - baseKiB);
    std::printf("%-52s %8ld KiB (%.0f bytes a row)\n", "memory of its 10,000 rows",
                rowsKiB - emptyWindowKiB, double(rowsKiB - emptyWindowKiB) * 1024 / 10000);

    Report("save of 10,000 entries into an empty key", Measure([&] { window.SaveQueue(); }), 0.5);
    Report("save again, nothing changed", Measure([&] { window.SaveQueue(); }), 0.5);
    window.Queue.TakeFirst(); // as when the next file is started
    Report("save after row 0 left (counted as finished)", Measure([&] { window.SaveQueue(); }),
           0.5);
    Report("save whole, compacted", Measure([&] { window.SaveQueueWhole(); }), 0.5);
    Report("load of 9,999 entries by the same window", Measure([&] { window.LoadQueue(); }), 0.5);
    {
        ScriptedPrompts otherPrompts;
        TMainWndForm other(otherPrompts);
        other.Registry = std::make_unique<TRegistry>(dir.File("registry.sqlite3"));
        Report("load of 9,999 entries by a fresh window and store",
               Measure([&] { other.LoadQueue(); }), 0.5);
    }

    {
        ScriptedPrompts addingPrompts;
        TMainWndForm adding(addingPrompts);
        adding.Registry = std::make_unique<TRegistry>(dir.File("adding.sqlite3"));
        adding.Settings.AutoSave = true;
        addingPrompts.AnswerFiles(MakeSources(dir, 1000));
        addingPrompts.AnswerFiles(QStringList{QString::fromStdString(dir.File("копия.mkv"))});
        Report("1,000 files chosen at once, AutoSave on (1,000 saves)",
               Measure([&] { adding.ChooseFiles(false); }), 2.0);
        std::printf("%-52s %8d\n", "rows queued", adding.Queue.Count());
    }
    std::printf("%-52s %8ld KiB\n", "peak resident memory of the process", StatusKiB("VmHWM:"));
    CopySmallFiles(dir, 2000, false);
    CopySmallFiles(dir, 2000, true);
    // Each file written into the working folder costs the hidden file dialogs a new listing of it.
    QProcess::execute(QCoreApplication::applicationFilePath(), {"here", "200"});
    return 0;
}
