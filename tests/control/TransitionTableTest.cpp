#include "HungFixture.h"
#include "StopCommands.h"
#include "control/TransferTransitions.h"
#include "support/QtSuites.h"

#include <QFileInfo>
#include <QSet>
#include <functional>
#include <vector>

namespace {

using Step = std::function<bool(HungFixture&)>;

// One way through the controller: `setup` brings it to a phase, `trigger` makes the events
// happen, in the order `events` lists them.
struct Walk {
    Step Setup;
    Step Trigger;
    std::vector<TransferEvent> Events;
};

// A command of the controller's, given while the walk's setup holds.
Step Command(void (TransferController::*command)()) {
    return [command](HungFixture& f) {
        (f.Control.*command)();
        return true;
    };
}

bool Nothing(HungFixture&) {
    return true;
}

bool Copying(HungFixture& f) {
    f.Source("a.bin", 300000);
    f.Enqueue("a.bin");
    f.StartQueue();
    return f.ServeUntilTransferring();
}

bool PausedAfterCopying(HungFixture& f) {
    return Copying(f) && (f.Control.Pause(), f.Control.Phase() == TransferPhase::Paused);
}

// The jobs from now on hang in their first block's pacing, as HungFixture makes them.
bool HeldInARead(HungFixture& f) {
    f.Control.UseClock(f.Clock);
    f.Values.SpeedLimit = 100 * 1024;
    f.Source("a.bin", 300000);
    f.Enqueue("a.bin");
    return f.HoldInARead();
}

bool LetGoInARead(HungFixture& f) {
    return HeldInARead(f) && (f.Control.Pause(), !f.Control.JobLive());
}

// What the user sees of each action, once the walk is over: empty when all of it is there.
QString ActionMissing(const HungFixture& f, TransferAction action) {
    const auto said = [&f](const QString& text) {
        return std::any_of(
            f.Prompts.Messages.begin(), f.Prompts.Messages.end(),
            [&](const RecordedPrompts::Message& m) { return m.Text.startsWith(text); });
    };
    switch (action) {
    case TransferAction::None:
    case TransferAction::ShowPaused:
        return {};
    case TransferAction::ShowStarted: // the bar spans the file that started
        return f.Display.Total == QFileInfo(QString::fromUtf8(f.Path("a.bin"))).size()
                   ? QString()
                   : "the start of a.bin not shown";
    case TransferAction::FinishFile:
    case TransferAction::FinishFileInStop:
        return f.Copied("a.bin") ? QString() : "a.bin not copied";
    case TransferAction::TellWriteError:
        return said("Ошибка записи файла") ? QString() : "no write error's box";
    case TransferAction::ArmResume:
        return f.Control.ResumeTimer.Running() ? QString() : "the resume timer does not run";
    case TransferAction::TellReadError:
        return said("Ошибка при чтении файла") &&
                       f.Display.Status.startsWith("ошибка чтения, нажмите")
                   ? QString()
                   : "no read error's box and status";
    case TransferAction::ShowNotAnswering:
        return f.Prompts.LogLines.join('\n').contains("пауза, источник не отвечает")
                   ? QString()
                   : "the let-go job not logged";
    case TransferAction::ShowTargetHeld:
        return f.Display.Status.contains("ещё не завершилось") ? QString() : "no held target said";
    case TransferAction::PassOver:
        return f.Queue.Count() > 0 && !f.Queue.At(f.Queue.Count() - 1).FailedReason.isEmpty()
                   ? QString()
                   : "the failed file not at the queue's end with its reason";
    case TransferAction::TellAllDone:
        return said("Все файлы скачаны") || said("Скачаны не все файлы")
                   ? QString()
                   : "no box for the queue done";
    case TransferAction::ForgetTransfer:
        return f.Control.CurrentSource().isEmpty() ? QString() : "the transfer stays current";
    }
    return "unknown action";
}

QSet<int> EventsWalked;

} // namespace

Q_DECLARE_METATYPE(Walk)

// The controller's table against what the controller does: driven through real events, it shows
// the phases the table's rows lead to, one row per event, and what each row's action does; where
// the table has no row, nothing changes.
class TransitionTableTest final : public QObject {
    Q_OBJECT

private slots:
    void Walks_data() {
        using enum TransferEvent;
        QTest::addColumn<Walk>("walk");
        QTest::newRow("a file starts") << Walk{Nothing, Copying, {JobMade, Started}};
        QTest::newRow("the last file completes") << Walk{Nothing,
                                                         [](HungFixture& f) {
                                                             f.Source("a.bin", 1000);
                                                             f.Enqueue("a.bin");
                                                             f.StartQueue();
                                                             return f.ServeUntilNoJob();
                                                         },
                                                         {JobMade, Started, Completed, QueueDone}};
        QTest::newRow("a file completes, the next starts")
            << Walk{[](HungFixture& f) {
                        f.Source("a.bin", 1000);
                        f.Source("b.bin", 300000);
                        f.Enqueue("a.bin");
                        f.Enqueue("b.bin");
                        f.StartQueue();
                        return f.ServeUntilTransferring();
                    },
                    [](HungFixture& f) { return f.Serve([&f] { return f.Rows() == 0; }); },
                    {Completed, JobMade}};
        QTest::newRow("completed inside a pause")
            << Walk{[](HungFixture& f) {
                        f.Source("a.bin", 0);
                        f.Enqueue("a.bin");
                        return HoldCompletedJob(f.Control, f.Waker);
                    },
                    [](HungFixture& f) {
                        f.Control.Pause();
                        return !f.Control.JobLive();
                    },
                    {CompletedInStop, QueueDone}};
        QTest::newRow("paused") << Walk{Copying, Command(&TransferController::Pause), {Paused}};
        QTest::newRow("resumed") << Walk{PausedAfterCopying,
                                         [](HungFixture& f) {
                                             f.Control.Resume();
                                             return f.ServeUntilTransferring();
                                         },
                                         {JobMade, Started}};
        QTest::newRow("resumed while it copies: nothing")
            << Walk{Copying, Command(&TransferController::Resume), {}};
        QTest::newRow("a read error, resumed by the timer")
            << Walk{Nothing,
                    [](HungFixture& f) {
                        f.StartWithTheSourceMissing(10);
                        return f.ServeUntilNoJob();
                    },
                    {JobMade, ReadErrorResumed}};
        QTest::newRow("a read error for the user") << Walk{Nothing,
                                                           [](HungFixture& f) {
                                                               f.Enqueue("missing.bin");
                                                               f.StartQueue();
                                                               return f.ServeUntilNoJob();
                                                           },
                                                           {JobMade, ReadError}};
        QTest::newRow("a missing source passed over, the run over")
            << Walk{Nothing,
                    [](HungFixture& f) {
                        f.Values.SkipFailed = true;
                        f.Enqueue("missing.bin");
                        f.StartQueue();
                        return f.ServeUntilNoJob();
                    },
                    {JobMade, ReadErrorSkipped, QueueDone}};
        QTest::newRow("a write error") << Walk{Nothing,
                                               [](HungFixture& f) {
                                                   f.Source("a.bin", 300000);
                                                   f.Enqueue("a.bin", "/dev/full");
                                                   f.StartQueue();
                                                   return f.ServeUntilNoJob();
                                               },
                                               {JobMade, Started, WriteError}};
        QTest::newRow("let go in a read") << Walk{HeldInARead,
                                                  [](HungFixture& f) {
                                                      f.Control.Pause();
                                                      return !f.Control.JobLive();
                                                  },
                                                  {LetGo}};
        QTest::newRow("resumed while the let-go job lives")
            << Walk{LetGoInARead, Command(&TransferController::Resume), {TargetHeld}};
        QTest::newRow("forgotten")
            << Walk{PausedAfterCopying, Command(&TransferController::Forget), {Forgotten}};
        QTest::newRow("the end, and nothing after it") << Walk{PausedAfterCopying,
                                                               [](HungFixture& f) {
                                                                   f.Control.End();
                                                                   f.Control.Resume();
                                                                   f.Control.NextFile();
                                                                   f.Control.Forget();
                                                                   return !f.Control.JobLive();
                                                               },
                                                               {End}};
    }
    void Walks() {
        QFETCH(Walk, walk);
        HungFixture f;
        f.Control.UseClock(SystemClock()); // copies run freely unless the walk holds them
        f.Values.SpeedLimit = 0;
        QVERIFY(walk.Setup(f));
        TransferPhase phase = f.Control.Phase();
        f.Display.PhasesShown.clear();
        QVERIFY(walk.Trigger(f));
        std::vector<TransferPhase> expected;
        std::vector<TransferAction> actions;
        for (const TransferEvent event : walk.Events) {
            const std::optional<Transition> row = TransitionOf(phase, event);
            QVERIFY2(row, qPrintable(QStringLiteral("no row for event %1 from phase %2")
                                         .arg(int(event))
                                         .arg(int(phase))));
            if (row->To != TransferPhase::Ended) { // shown to nobody
                expected.push_back(row->To);
            }
            actions.push_back(row->Action);
            phase = row->To;
            EventsWalked.insert(int(event));
        }
        QCOMPARE(f.Display.PhasesShown, expected);
        QCOMPARE(f.Control.Phase(), phase);
        for (const TransferAction action : actions) {
            const QString missing = ActionMissing(f, action);
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
    }

    // Every event of the table has been walked above.
    void EveryEventWalked() {
        for (int event = int(TransferEvent::JobMade); event <= int(TransferEvent::End); ++event) {
            QVERIFY2(EventsWalked.contains(event), qPrintable(QString::number(event)));
        }
    }
};

NETCARRY_QT_SUITE(TransitionTableTest);
#include "TransitionTableTest.moc"
