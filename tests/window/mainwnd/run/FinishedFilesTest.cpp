// What the list is told about the queue while files finish at its head: one removed row per file,
// however long the queue, and nothing that makes it look at every row again.
#include "platform/qtcore/QtUiWaker.h"
#include "platform/registry/Registry.h"
#include "support/QtSuites.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "window/mainwnd/Mainwnd.h"

#include <QDir>
#include <QTest>
#include <fstream>

namespace {

// How the queue's model tells its views of changes, counted until the files have been taken.
struct ModelNews {
    int RowsRemoved = 0;    // times rows were removed
    int RemovedRows = 0;    // rows removed in all
    int WholeQueueNews = 0; // resets, layout changes and moves: each has a view look at all rows
    int ChangedRows = 0;    // rows named in dataChanged
};

void Count(QueueModel& queue, int until, ModelNews& news) {
    QObject::connect(&queue, &QAbstractItemModel::rowsRemoved,
                     [&queue, until, &news](const QModelIndex&, int first, int last) {
                         if (queue.Count() + 1 >= until) {
                             ++news.RowsRemoved;
                             news.RemovedRows += last - first + 1;
                         }
                     });
    QObject::connect(&queue, &QAbstractItemModel::dataChanged,
                     [&queue, until, &news](const QModelIndex& from, const QModelIndex& to) {
                         if (queue.Count() >= until) {
                             news.ChangedRows += to.row() - from.row() + 1;
                         }
                     });
    const auto wholeQueue = [&queue, until, &news] {
        if (queue.Count() >= until) {
            ++news.WholeQueueNews;
        }
    };
    QObject::connect(&queue, &QAbstractItemModel::modelReset, wholeQueue);
    QObject::connect(&queue, &QAbstractItemModel::layoutChanged, wholeQueue);
    QObject::connect(&queue, &QAbstractItemModel::rowsMoved, wholeQueue);
}

} // namespace

class FinishedFilesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallQtUiWaker(); }

    void OneRowPerFileAtAnyLength_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("100 entries") << 100;
        QTest::newRow("5,000 entries") << 5000;
    }
    void OneRowPerFileAtAnyLength() {
        QFETCH(int, length);
        constexpr int files = 30;
        TempDir dir;
        QDir().mkpath(QString::fromStdString(dir.File("copies")));
        ScriptedPrompts prompts;
        TMainWndForm window(prompts);
        window.Registry = std::make_unique<TRegistry>(dir.File("queue.sqlite3"));
        window.Settings.AutoSave = false;
        for (int n = 0; n < length; ++n) {
            // The first files are there to copy.
            const std::string name = "/file-" + std::to_string(n) + ".bin";
            if (n < files) {
                std::ofstream(dir.File(name.substr(1)), std::ios::binary) << "small";
            }
            window.AddToQueue(QByteArray::fromStdString(dir.Path().string() + name),
                              QByteArray::fromStdString(dir.File("copies") + name), false);
        }
        window.show();
        QCoreApplication::processEvents();
        // Counted until the first entry behind the files is taken: its source is never there.
        ModelNews news;
        Count(window.Queue, length - files, news);
        window.NextFileButtonClick(&window);
        QTRY_VERIFY_WITH_TIMEOUT(window.Queue.Count() < length - files, 20000);
        window.Control.StopLiveJob();
        QCOMPARE(news.RemovedRows, files + 1);
        QCOMPARE(news.RowsRemoved, files + 1);
        QCOMPARE(news.WholeQueueNews, 0);
        QCOMPARE(news.ChangedRows, 0);
    }
};

NETCARRY_QT_SUITE(FinishedFilesTest);
#include "FinishedFilesTest.moc"
