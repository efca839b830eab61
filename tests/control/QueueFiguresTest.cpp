#include "control/QueueFigures.h"

#include "control/RunTally.h"
#include "queue/QueueModel.h"
#include "support/QtSuites.h"

#include <QTest>
#include <cstdint>
#include <optional>

namespace {

constexpr std::int64_t Mb = 1024 * 1024;

// A run that has copied `bytes` in `seconds` ticks, its job under way from `start`.
RunTally RunOf(std::int64_t bytes, std::int64_t seconds, std::int64_t start = 0) {
    RunTally run;
    run.JobStarted(start, start + bytes);
    run.ReachedPosition(start + bytes);
    for (std::int64_t tick = 0; tick < seconds; ++tick) {
        run.TickCounted();
    }
    return run;
}

// A run whose one file of `size` bytes is complete.
RunTally RunWithAFileDone(std::int64_t size) {
    RunTally run;
    run.JobStarted(0, size);
    run.FileCopied("/in/x");
    return run;
}

} // namespace

Q_DECLARE_METATYPE(RunTally)
Q_DECLARE_METATYPE(std::optional<CurrentProgress>)

// What is left of the whole queue beside the current file, and what a run did.
class QueueFiguresTest final : public QObject {
    Q_OBJECT

    static std::optional<CurrentProgress> At(std::int64_t position, std::int64_t total) {
        return CurrentProgress{position, total};
    }

private slots:
    void WholeQueue_data() {
        QTest::addColumn<QList<qint64>>("sizes"); // of the rows; -1 unknown
        QTest::addColumn<std::optional<CurrentProgress>>("current");
        QTest::addColumn<RunTally>("run");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("done");
        const std::optional<CurrentProgress> none;
        QTest::newRow("no bytes copied yet: no time left")
            << QList<qint64>{1000, 2000} << At(500, 1000) << RunTally()
            << "в очереди: 3 файла, 3500б" << 0.125;
        QTest::newRow("a second of copying without a byte: no time left either")
            << QList<qint64>{1000} << At(0, 500) << RunOf(0, 1) << "в очереди: 2 файла, 1500б"
            << 0.0;
        QTest::newRow("unknown sizes counted apart")
            << QList<qint64>{1000, -1, -1} << none << RunTally()
            << "в очереди: 3 файла, 1000б, и 2 файла неизвестного размера" << 0.0;
        // 80 MiB in 10 s: 8 MiB a second for the 39920 MiB left.
        QTest::newRow("the run's mean speed")
            << QList<qint64>(36, 1000 * Mb) << At(80 * Mb, 4000 * Mb) << RunOf(80 * Mb, 10)
            << "в очереди: 37 файлов, 39920Мб, осталось 1:23:10" << 80.0 / 40000.0;
        // The mean is of this run's bytes; the launcher's bar counts the whole file.
        QTest::newRow("a resumed file") << QList<qint64>{} << At(3000, 4000) << RunOf(2000, 4, 1000)
                                        << "в очереди: 1 файл, 1000б, осталось 00:02" << 0.75;
        QTest::newRow("a file done before this one")
            << QList<qint64>{} << At(0, 1000) << RunWithAFileDone(1000)
            << "в очереди: 1 файл, 1000б" << 0.5;
        QTest::newRow("nothing left")
            << QList<qint64>{} << none << RunTally() << "в очереди: 0 файлов, 0б" << 0.0;
    }
    void WholeQueue() {
        QFETCH(QList<qint64>, sizes);
        QFETCH(std::optional<CurrentProgress>, current);
        QFETCH(RunTally, run);
        QFETCH(QString, text);
        QFETCH(double, done);
        QueueModel queue;
        for (int n = 0; n < sizes.size(); ++n) {
            queue.Add(QueueEntry::Of("/s/" + QByteArray::number(n), "?",
                                     "/in/" + QByteArray::number(n), sizes[n]));
        }
        const QueueFigures figures = ::WholeQueue(queue, current, run);
        QCOMPARE(WholeQueueText(figures), text);
        QCOMPARE(figures.Done, done);
    }

    // An entry that failed in this run is not left for it: it waits at the end, counted apart.
    void FailedEntriesAreNotLeft() {
        QueueModel queue;
        queue.Add(QueueEntry::Of("/s/a", "?", "/in/a", 1000));
        queue.Add(QueueEntry::Of("/s/b", "?", "/in/b", 5000));
        RunTally run;
        run.FileFailed({"/s/b", "/in/b", "источник не открылся"});
        QCOMPARE(WholeQueueText(::WholeQueue(queue, std::nullopt, run)),
                 QString("в очереди: 1 файл, 1000б; с ошибкой 1 файл"));
        QCOMPARE(run.FirstUntried(queue), std::optional(0));
        queue.Move(1, 0);
        QCOMPARE(run.FirstUntried(queue), std::optional(1));
        // Tried again by the user: failing once more it counts once, copied it has not failed.
        run.FileFailed({"/s/b", "/in/b", "ошибка чтения"});
        QCOMPARE(run.Failed().size(), std::size_t(1));
        QCOMPARE(run.Failed().front().Reason, QString("ошибка чтения"));
        run.JobStarted(0, 5000);
        run.FileCopied("/in/b");
        QVERIFY(run.Failed().empty());
        QVERIFY(!run.FailedInRun("/in/b"));
    }

    // Each byte of the run counts once: a finished job's counters back at 0 and a tick after the
    // last block add nothing; its rest does when the file completes.
    void BytesCountOnce() {
        RunTally run;
        run.JobStarted(100, 1000);
        run.ReachedPosition(600);
        run.ReachedPosition(0);
        run.FileCopied("/in/x");
        run.ReachedPosition(1000);
        QCOMPARE(run.BytesCopied(), std::int64_t(900));
        run.JobMade(); // not started: nothing it reports counts
        run.ReachedPosition(5000);
        QCOMPARE(run.BytesCopied(), std::int64_t(900));
    }

    void Summary_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("text");
        QTest::newRow("forty") << 40 << 0 << "Скопировано 40 файлов, 46694Мб за 1:31:02";
        QTest::newRow("one, two failed")
            << 1 << 2 << "Скопирован 1 файл, 46694Мб за 1:31:02; с ошибкой 2 файла";
    }
    void Summary() {
        QFETCH(int, files);
        QFETCH(int, failed);
        QFETCH(QString, text);
        RunTally run;
        for (int n = 0; n < files; ++n) {
            const std::int64_t size = n == 0 ? (46694 - (files - 1)) * Mb : Mb;
            run.JobStarted(0, size);
            run.FileCopied("/in/x");
        }
        for (int n = 0; n < failed; ++n) {
            run.FileFailed({"/s/" + QByteArray::number(n), "/in/" + QByteArray::number(n), "?"});
        }
        for (int tick = 0; tick < 5462; ++tick) {
            run.TickCounted();
        }
        QCOMPARE(RunSummaryText(run), text);
    }
};

NETCARRY_QT_SUITE(QueueFiguresTest);
#include "QueueFiguresTest.moc"
