#include "ControllerFixture.h"
#include "support/QtSuites.h"

#include <limits>

// The outcomes that stop a transfer: read errors with and without the automatic resume, and
// write errors.
class OutcomeTest final : public QObject {
    Q_OBJECT

private slots:
    void ReadError_data() {
        QTest::addColumn<bool>("autoResume");
        QTest::addColumn<int>("resumeTime");
        QTest::addColumn<bool>("sound");
        QTest::newRow("resume after 10 s, with the sound") << true << 10 << true;
        QTest::newRow("resume after 0 s: never") << true << 0 << false;
        QTest::newRow("no resume, with the sound") << false << 10 << true;
        QTest::newRow("no resume, silent") << false << 10 << false;
    }
    void ReadError() {
        QFETCH(bool, autoResume);
        QFETCH(int, resumeTime);
        QFETCH(bool, sound);
        ControllerFixture f;
        f.Values.AutoResume = autoResume;
        f.Values.ResumeTime = resumeTime;
        f.Values.PlayErrorSound = sound;
        QString statusBehindTheBox;
        int alertsBeforeTheBox = -1;
        f.Prompts.WhileMessageShows = [&] {
            statusBehindTheBox = f.Display.Status;
            alertsBeforeTheBox = f.Prompts.Alerts;
        };
        f.Enqueue("missing.bin"); // the source does not open
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QCOMPARE(f.Prompts.Alerts, sound ? 1 : 0);
        if (autoResume) {
            QVERIFY_PHASE(f, TransferPhase::ResumePending);
            QCOMPARE(f.Control.ResumeTimer.Running(), resumeTime > 0);
            QVERIFY(f.Prompts.Messages.empty());
            return;
        }
        QVERIFY_PHASE(f, TransferPhase::ReadError);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(Sentence(f.Prompts.Messages[0]),
                 QString("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\""));
        QCOMPARE(f.Prompts.Messages[0].Caption, QString());
        QCOMPARE(f.Prompts.Messages[0].Icon, MessageIcon::Error);
        QVERIFY(!statusBehindTheBox.contains("ошибка")); // the status follows the box
        QCOMPARE(alertsBeforeTheBox, sound ? 1 : 0);
    }

    // The timer waits ResumeTime seconds, in milliseconds as far as a timer can count: a stored
    // time whose milliseconds pass what an int holds waits the longest, never a wrapped rest.
    void ResumeInterval_data() {
        QTest::addColumn<int>("resumeTime");
        QTest::addColumn<int>("interval");
        QTest::newRow("10 s") << 10 << 10000;
        QTest::newRow("the largest that fits") << 2147483 << 2147483000;
        QTest::newRow("would wrap to 704 ms") << 4294968 << std::numeric_limits<int>::max();
        QTest::newRow("negative: never") << -5 << 0;
    }
    void ResumeInterval() {
        QFETCH(int, resumeTime);
        QFETCH(int, interval);
        ControllerFixture f;
        f.Values.AutoResume = true;
        f.Values.ResumeTime = resumeTime;
        f.Enqueue("missing.bin");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::ResumePending);
        QCOMPARE(f.Control.ResumeTimer.Interval(), interval);
    }

    // The timer resumes the same transfer once; "Продолжить" before it does so at once and
    // stops the timer.
    void ResumeAfterAReadError_data() {
        QTest::addColumn<bool>("userFirst");
        QTest::newRow("the timer fires") << false;
        QTest::newRow("\"Продолжить\" first") << true;
    }
    void ResumeAfterAReadError() {
        QFETCH(bool, userFirst);
        ControllerFixture f;
        f.StartWithTheSourceMissing(10);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::ResumePending);
        f.Source("late.bin", 1000); // the share is back
        if (userFirst) {
            f.Control.Pause();
        } else {
            emit f.Control.ResumeTimer.Fired();
        }
        QVERIFY(f.Control.JobLive());
        QVERIFY(!f.Control.ResumeTimer.Enabled());
        QVERIFY(!f.Control.ResumeTimer.Running());
        QCOMPARE(f.Control.CurrentSource(), f.Path("late.bin"));
        QVERIFY(f.ServeUntilTransferring());
        QVERIFY_PHASE(f, TransferPhase::Copying);
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY(f.Copied("late.bin"));
        QVERIFY_PHASE(f, TransferPhase::AllDone);
    }

    // A full disk: the message, no sound and no automatic resume whatever the settings say.
    void WriteError() {
        ControllerFixture f;
        f.Values.AutoResume = true;
        f.Values.PlayErrorSound = true;
        f.Source("a.bin", 300000);
        f.Enqueue("a.bin", "/dev/full");
        f.StartQueue();
        QVERIFY(f.ServeUntilNoJob());
        QVERIFY_PHASE(f, TransferPhase::WriteError);
        QCOMPARE(f.Prompts.Messages.size(), std::size_t(1));
        QCOMPARE(Sentence(f.Prompts.Messages[0]), QString("Ошибка записи файла"));
        QCOMPARE(f.Prompts.Messages[0].Caption, QString());
        QCOMPARE(f.Prompts.Messages[0].Icon, MessageIcon::None);
        QCOMPARE(f.Prompts.Alerts, 0);
        QCOMPARE(f.Control.CurrentTarget(), QString("/dev/full"));
    }
};

NETCARRY_QT_SUITE(OutcomeTest);
#include "OutcomeTest.moc"
