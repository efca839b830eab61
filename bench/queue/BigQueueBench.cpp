// Times a queue of 100,000 entries: a local tree of 100,000 files walked and queued with AutoSave
// on, storing it, loading and showing it in the window, scrolling and Delete in it (the UI
// thread's part, and apart from it the save on the queue's writer thread until committed), a
// compaction of a finished tenth, and a run
// through 20,000 small files at its head with AutoSave on, each finished file counted in the
// stored queue. Where the way the program worked before (a whole
// rewrite of the stored queue every 64 finished files and a comparison of every row on each one,
// an entry added with a whole save) gives a figure of its own, it is printed beside.
#include "Timing.h"
#include "control/TransferPhase.h"
#include "platform/qt/TListView.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/registry/Registry.h"
#include "queue/QueueStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "window/mainwnd/Mainwnd.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int QueueLength = 100000;
constexpr int SmallFiles = 20000;

// The UI thread's processor time of the last Seconds: it stays put when other work on the machine
// slows the wall time.
double LastCpuSeconds = 0;

double Seconds(const std::function<void()>& work) {
    const Timing timing = Measure(work);
    LastCpuSeconds = timing.Cpu;
    return timing.Wall;
}

void Report(const char* what, double seconds, double targetSeconds) {
    std::printf("%-60s %9.1f ms (cpu %7.1f ms)   target < %.0f ms: %s\n", what, seconds * 1000,
                LastCpuSeconds * 1000, targetSeconds * 1000,
                seconds < targetSeconds ? "met" : "MISSED");
    std::fflush(stdout);
}

void Figure(const char* what, double seconds) {
    std::printf("%-60s %9.1f ms\n", what, seconds * 1000);
    std::fflush(stdout);
}

// Entries whose sources are never opened: the rows behind the small files.
void AddFarRows(QueueModel& queue, int count) {
    for (int n = 0; n < count; ++n) {
        const QByteArray name = "/film-" + QByteArray::number(n) + ".mkv";
        queue.Add(QueueEntry::Of("/mnt/server/share/Видео/сериал" + name, "700Мб",
                                 "/home/user/Загрузки" + name, 734003200));
    }
}

void StoreFigures(const TempDir& dir) {
    TRegistry registry(dir.File("stored.sqlite3"));
    QueueModel queue;
    AddFarRows(queue, QueueLength);
    QueueSaver saver;
    Report("100,000 entries stored in one save",
           Seconds([&] { saver.SaveWhole(registry, queue, std::nullopt); }), 5.0);
    Figure("the same save again, nothing changed",
           Seconds([&] { saver.SaveWhole(registry, queue, std::nullopt); }));
    queue.TakeFirst();
    Figure("a save after row 0 left (counted as finished)",
           Seconds([&] { saver.Save(registry, queue, std::nullopt); }));
    // One entry more behind 100,000: what each entry added one by one costs at that length, as
    // an added file is saved (written behind the stored entries alone).
    constexpr int added = 20;
    const double adding = Seconds([&] {
        for (int n = 0; n < added; ++n) {
            queue.Add(QueueEntry::Of("/s/added-" + QByteArray::number(n), "1Кб", "/in/x", 1024));
            saver.Save(registry, queue, std::nullopt);
        }
    });
    Figure("one entry added behind 100,000, saved (mean of 20)", adding / added);
    std::printf("%-60s %9.0f s\n", "  so 100,000 entries added one by one, each saved, about",
                adding / added * QueueLength / 2);
}

void WindowFigures(const TempDir& dir) {
    {
        TRegistry registry(dir.File("window.sqlite3"));
        QueueModel queue;
        AddFarRows(queue, QueueLength);
        SaveQueue(registry, queue, std::nullopt);
    }
    ScriptedPrompts prompts;
    TMainWndForm window(prompts);
    window.Registry = std::make_unique<TRegistry>(dir.File("window.sqlite3"));
    window.Settings.AutoSave = true;
    const double loading = Seconds([&] { window.LoadQueue(); });
    const double loadingCpu = LastCpuSeconds;
    const double showing = Seconds([&] {
        window.show();
        QCoreApplication::processEvents();
    });
    LastCpuSeconds += loadingCpu;
    Report("100,000 entries loaded and shown", loading + showing, 0.5);
    Figure("  of which the load from the store", loading);
    TListView* list = window.FileList;
    QScrollBar* bar = list->verticalScrollBar();
    Report("scrolled to the end and painted", Seconds([&] {
               bar->setValue(bar->maximum());
               list->viewport()->repaint();
           }),
           0.1);
    Report("a page up by the keyboard, painted and saved", Seconds([&] {
               list->setFocus();
               QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
               QCoreApplication::sendEvent(list, &press);
               list->viewport()->repaint();
           }),
           0.1);
    list->setCurrentIndex(window.Queue.index(QueueLength / 2, 0));
    // The UI thread's part: the row leaving the list, the paint, and the save handed over to the
    // queue's writer; the writer's part, until its group is committed, after it.
    Report("Delete of row 50,000, painted and saved", Seconds([&] {
               QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
               QCoreApplication::sendEvent(list, &press);
               list->viewport()->repaint();
           }),
           0.1);
    Figure("  the save written on its own thread, until committed",
           Seconds([&] { window.WaitForQueueSaves(); }));
    std::printf("%-60s %9d\n", "rows left", window.Queue.Count());
    // The parts of a second Delete, the store's copy of the key already in memory.
    const int row = QueueLength / 4;
    Figure("  a second Delete: the row leaving the list",
           Seconds([&] { window.Queue.Remove(row); }));
    Figure("  a second Delete: the save handed over", Seconds([&] { window.SaveQueue(); }));
    // The writer still holds the rows it was given: the model's next change copies them once.
    Figure("  the next change while it writes (the rows copied)",
           Seconds([&] { window.Queue.Remove(row); }));
    Figure("  the second save written, until committed",
           Seconds([&] { window.WaitForQueueSaves(); }));
    window.SaveQueue();
    window.WaitForQueueSaves();
    // A tenth of the queue finished at its head: the next save compacts it, as a `-continue` run
    // does every tenth of the queue.
    for (int n = 0; n < QueueLength / 10; ++n) {
        window.Queue.TakeFirst();
    }
    Report("a compaction of the finished tenth, handed over", Seconds([&] { window.SaveQueue(); }),
           0.1);
    Figure("  the compaction written on its own thread, until committed",
           Seconds([&] { window.WaitForQueueSaves(); }));
}

// A tree of QueueLength empty files, 100 folders of 1,000, queued as a folder is from the menu with
// AutoSave on: the walk off the UI thread and the store, one save per batch.
void WalkFigures(const TempDir& dir) {
    const std::string tree = dir.File("tree");
    constexpr int folders = 100;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string path = tree + "/Сезон " + std::to_string(folder);
        QDir().mkpath(QString::fromStdString(path));
        for (int n = 0; n < QueueLength / folders; ++n) {
            std::ofstream(path + "/Серия " + std::to_string(n) + ".mkv");
        }
    }
    QDir().mkpath(QString::fromStdString(dir.File("tree-copies")));
    ScriptedPrompts prompts;
    TMainWndForm window(prompts);
    window.Registry = std::make_unique<TRegistry>(dir.File("walked.sqlite3"));
    window.Settings.AutoSave = true;
    window.show();
    QCoreApplication::processEvents();
    const double seconds = Seconds([&] {
        window.QueueFolder(QByteArray::fromStdString(tree),
                           QByteArray::fromStdString(dir.File("tree-copies")) + '/');
        while (window.Walking()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
    Report("a tree of 100,000 files walked and queued, AutoSave on", seconds, 5.0);
    std::printf("%-60s %9d\n", "  entries queued", window.Queue.Count());
    window.Settings.AutoSave = false;
}

// `-continue` through SmallFiles files of 1 KiB at the head of a queue of QueueLength, as the
// shown window runs it: the rate until the first of the far rows is taken. `length` other than
// QueueLength shows what of a finished file's cost grows with the queue.
void SmallFilesAtTheHead(const TempDir& dir, int length) {
    const std::string folder = dir.File("small");
    QDir().mkpath(QString::fromStdString(folder + "/copies"));
    ScriptedPrompts prompts;
    TMainWndForm window(prompts);
    window.Registry = std::make_unique<TRegistry>(folder + ".sqlite3");
    window.Settings.AutoSave = false;
    const std::string block(1024, 'k');
    for (int n = 0; n < SmallFiles; ++n) {
        const std::string name = "/file-" + std::to_string(n) + ".bin";
        std::ofstream(folder + name, std::ios::binary) << block;
        window.AddToQueue(QByteArray::fromStdString(folder + name),
                          QByteArray::fromStdString(folder + "/copies" + name), false);
    }
    AddFarRows(window.Queue, length - SmallFiles);
    window.SaveQueue();
    window.Settings.AutoSave = true;
    window.show();
    QCoreApplication::processEvents();
    const int farRows = length - SmallFiles;
    window.WaitForQueueSaves();
    const std::int64_t rowsBefore = window.QueueStore()->RowsWritten();
    const double seconds = Seconds([&] {
        window.NextFileButtonClick(&window);
        while (window.Queue.Count() >= farRows) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    });
    const double rows = double(window.QueueStore()->RowsWritten() - rowsBefore) / SmallFiles;
    const std::string what =
        "20,000 files of 1 KiB at the head of " +
        (length == QueueLength ? std::string("100,000") : std::to_string(length)) + ", AutoSave on";
    std::printf("%-60s %9.1f ms   %6.0f files/s   target >= 1000: %s\n", what.c_str(),
                seconds * 1000, SmallFiles / seconds,
                SmallFiles / seconds >= 1000 ? "met" : "MISSED");
    std::printf("%-60s %9.1f\n", "  store rows written per finished file", rows);
    std::printf("%-60s %9.3f ms\n", "  the UI thread's processor time per finished file",
                LastCpuSeconds * 1000 / SmallFiles);
    window.Settings.AutoSave = false;
}

// Before: every finished file read all rows of the queue to compare them with the stored ones,
// and every 64th rewrote the stored queue whole.
void FormerFinishedFile(const TempDir& dir) {
    TRegistry registry(dir.File("former.sqlite3"));
    QueueModel queue;
    AddFarRows(queue, QueueLength);
    SaveQueue(registry, queue, std::nullopt);
    volatile std::int64_t bytes = 0; // read, so the reading is not left out
    const double compare = Seconds([&] {
        std::int64_t read = 0;
        for (int row = 0; row < queue.rowCount(); ++row) {
            const QModelIndex caption = queue.index(row, FilePathColumn);
            read += caption.data(QueueModel::InFileRole).toByteArray().size() +
                    caption.data(QueueModel::OutFileRole).toByteArray().size() +
                    queue.index(row, SizeFileColumn).data().toString().size();
        }
        bytes = read;
    });
    queue.TakeFirst();
    const double whole = Seconds([&] { SaveQueue(registry, queue, std::nullopt); });
    const double perFile = compare + whole / 64;
    std::printf("%-60s %9.1f ms   %6.0f files/s at most (before)\n",
                "  before: store work per finished file in 100,000", perFile * 1000, 1 / perFile);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    InstallQtUiWaker();
    TempDir dir;
    std::printf("big queue benchmark: stores in %s\n", dir.Path().c_str());
    // For a profiler: "continue" runs only the small files ("continue 22000" at the head of a
    // queue of that length), "window" only the load and the list, "walk" only the tree.
    const std::string only = argc > 1 ? argv[1] : "";
    const int length = argc > 2 ? std::max(std::atoi(argv[2]), SmallFiles + 1) : QueueLength;
    if (only.empty() || only == "walk") {
        WalkFigures(dir);
    }
    if (only.empty()) {
        StoreFigures(dir);
    }
    if (only.empty() || only == "window") {
        WindowFigures(dir);
    }
    if (only.empty() || only == "continue") {
        SmallFilesAtTheHead(dir, length);
    }
    if (only.empty()) {
        FormerFinishedFile(dir);
    }
    return 0;
}
