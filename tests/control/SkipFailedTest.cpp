#include "ControllerFixture.h"
#include "support/QtSuites.h"

#include <QDir>
#include <filesystem>

namespace {

// A queue of five: the second source is missing, the fourth lies in a folder that was removed
// after it was queued.
void MakeQueueOfFive(ControllerFixture& f) {
    for (const char* name : {"a.bin", "c.bin", "e.bin"}) {
        f.Source(name, 1000);
    }
    QDir(QString::fromUtf8(f.Path(""))).mkdir("gone");
    f.Source("gone/d.bin", 1000);
    f.Enqueue("a.bin");
    f.Enqueue("missing.bin");
    f.Enqueue("c.bin");
    f.Enqueue("gone/d.bin", f.Target("d.bin"));
    f.Enqueue("e.bin");
    std::filesystem::remove_all(f.Path("gone").toStdString());
}

QStringList Sources(const QueueModel& queue) {
    QStringList sources;
    for (const QueueEntry& entry : queue.All()) {
        sources << QString::fromUtf8(entry.InFile.mid(entry.InFile.lastIndexOf('/') + 1));
    }
    return sources;
}

const QString Missing = QStringLiteral("источник не открылся: No such file or directory");

} // namespace

// With SkipFailed a file that fails for a reason of its own goes to the end of the queue with its
// reason and the queue goes on; each entry is tried once in a run, and the end of the run says how
// many failed. Without it the first failure stops the queue, as it always did.
class SkipFailedTest final : public QObject {
    Q_OBJECT

private slots:
    void QueueOfFive_data() {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("unattended");
        QTest::newRow("off") << false << false;
        QTest::newRow("off, unattended") << false << true;
        QTest::newRow("on") << true << false;
        QTest::newRow("on, unattended") << true << true;
    }
    void QueueOfFive() {
        QFETCH(bool, skip);
        QFETCH(bool, unattended);
        ControllerFixture f;
        f.Values.SkipFailed = skip;
        f.Values.AutoSave = true;
        f.Prompts.NoOneWatches = unattended;
        MakeQueueOfFive(f);
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());

        if (!skip) {
            // Stopped at the missing source, the rest behind it untouched.
            QVERIFY(f.Copied("a.bin"));
            QVERIFY(!f.Copied("c.bin"));
            QCOMPARE(f.Control.Phase(), TransferPhase::ReadError);
            QCOMPARE(Sources(f.Queue), (QStringList{"c.bin", "d.bin", "e.bin"}));
            QCOMPARE(f.Display.EndedWith, unattended ? std::optional(1) : std::nullopt);
            return;
        }
        for (const char* name : {"a.bin", "c.bin", "e.bin"}) {
            QVERIFY2(f.Copied(name), name);
        }
        QCOMPARE(f.Control.Phase(), TransferPhase::AllDone);
        QCOMPARE(Sources(f.Queue), (QStringList{"missing.bin", "d.bin"}));
        for (const QueueEntry& entry : f.Queue.All()) {
            QCOMPARE(entry.FailedReason, Missing);
        }
        // What is left is stored with its reasons, for the next run.
        QCOMPARE(f.StoredSources(), (QStringList{f.Path("missing.bin"), f.Path("gone/d.bin")}));
        TRegistry other(f.Dir.File("registry.sqlite3"));
        other.OpenKey(QueueKey, false);
        QCOMPARE(QString::fromStdString(other.ReadString("FailedReason1")), Missing);

        const QString end = "Скачаны не все файлы: с ошибкой 2 файла";
        const QString summary = "Скопировано 3 файла, 3000б за 00:00; с ошибкой 2 файла";
        QCOMPARE(f.Display.Notified.last(), end + '\n' + summary);
        const QStringList skipped = f.Prompts.LogLines.filter("Файл пропущен");
        QCOMPARE(skipped, (QStringList{"Файл пропущен: " + f.Path("missing.bin") + ": " + Missing,
                                       "Файл пропущен: " + f.Path("gone/d.bin") + ": " + Missing}));
        if (unattended) {
            QCOMPARE(f.Display.EndedWith, std::optional(1));
            QVERIFY(f.Prompts.Messages.empty());
            QCOMPARE(f.Prompts.LogLines.mid(f.Prompts.LogLines.size() - 4),
                     (QStringList{end, summary,
                                  "Не скопирован: " + f.Path("missing.bin") + ": " + Missing,
                                  "Не скопирован: " + f.Path("gone/d.bin") + ": " + Missing}));
        } else {
            QCOMPARE(f.Display.EndedWith, std::nullopt);
            QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
            QCOMPARE(f.Prompts.Messages.front().Text, end + "\n\n" + summary);
        }
    }

    // Started again after the run, the failed files are tried once more: a source that came back
    // is copied, one still missing goes back to the end of the queue.
    void TheNextRunTriesThemAgain() {
        ControllerFixture f;
        f.Values.SkipFailed = true;
        f.Prompts.NoOneWatches = true;
        f.Enqueue("late.bin");
        f.Enqueue("missing.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Display.EndedWith, std::optional(1));
        f.Source("late.bin", 1000);
        f.Display.EndedWith.reset();
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("late.bin"));
        QCOMPARE(Sources(f.Queue), QStringList{"missing.bin"});
        QCOMPARE(f.Prompts.LogLines.filter("Файл пропущен").size(), 3);
        QCOMPARE(f.Display.EndedWith, std::optional(1));
    }

    // Tried again in the next run, a failed entry keeps its reason in the store while it is the
    // current transfer: a pause or a crash then does not lose why it failed.
    void TheCurrentTransferKeepsItsReason() {
        ControllerFixture f;
        f.Values.SkipFailed = true;
        f.Values.AutoSave = true;
        f.Prompts.NoOneWatches = true;
        f.Enqueue("late.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        f.Source("late.bin", 1000);
        f.StartQueue(); // stored as the job is made, before it runs
        QCOMPARE(f.Control.CurrentSource(), f.Path("late.bin"));
        const std::optional<QList<QueueEntry>> stored = f.StoredEntries();
        QVERIFY(stored && stored->size() == 1);
        QCOMPARE(stored->front().FailedReason, Missing);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("late.bin"));
    }

    // The automatic close after a run that passed files over tells the desktop what it did and
    // ends with status 1: the failed files wait in the queue.
    void TheAutomaticCloseSaysSoToo() {
        ControllerFixture f;
        f.Values.SkipFailed = true;
        f.Values.AutoCloseWindow = true;
        f.Source("a.bin", 1000);
        f.Enqueue("missing.bin");
        f.Enqueue("a.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("a.bin"));
        QCOMPARE(f.Display.EndedWith, std::optional(1));
        QCOMPARE(f.Display.Closed, 0);
        QCOMPARE(f.Display.Notified.last(),
                 QString("Скачаны не все файлы: с ошибкой 1 файл\n"
                         "Скопирован 1 файл, 1000б за 00:00; с ошибкой 1 файл"));
        QVERIFY(f.Prompts.Messages.empty());
        QCOMPARE(f.StoredSources(), QStringList{f.Path("missing.bin")});
    }

    // With the automatic resume a source that fails waits its resume time once; failing again
    // without getting further, it is passed over. A copy that differs never mends itself and a
    // target that does not open stops every file after it: the first goes at once, the second
    // waits as it always did.
    void WhatIsPassedOver() {
        ControllerFixture f;
        f.Values.SkipFailed = true;
        f.Values.AutoResume = true;
        f.Values.ResumeTime = 10;
        f.Enqueue("missing.bin");
        f.Source("b.bin", 1000);
        f.Enqueue("b.bin", f.Path("no-such-folder/b.bin"));
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
        emit f.Control.ResumeTimer.Fired();
        QVERIFY(f.ServeUntilNoJob());
        // Passed over; the next one's target does not open, and that waits for its resume.
        QCOMPARE(Sources(f.Queue), QStringList{"missing.bin"});
        QCOMPARE(f.Control.CurrentSource(), f.Path("b.bin"));
        QCOMPARE(f.Control.Phase(), TransferPhase::ResumePending);
    }
};

NETCARRY_QT_SUITE(SkipFailedTest);
#include "SkipFailedTest.moc"
