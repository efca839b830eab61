#include "JobFixture.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qt/TStatusBar.h"
#include "platform/qtcore/QtUiWaker.h"
#include "platform/qtcore/TTimer.h"
#include "support/QtSuites.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>

namespace {

// The job's fields as the worker would leave them between two ticks.
void SetJob(TDownloadThread& job, std::int64_t position, std::int64_t total,
            std::int64_t tickBytes = 0) {
    TransferSample values = job.Sample();
    values.Position = position;
    values.TotalSize = total;
    values.TickBytes = tickBytes;
    values.AverageSpeed = 0; // the history is refilled with this tick's bytes
    job.Preset(values);
}

} // namespace

class TickTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallQtUiWaker(); }

    void SizesBeforeTheTotal() {
        JobFixture f;
        SetJob(f.Finished(), 1 << 20, qint64(700) << 20);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.SizeLabel->text(), QString("1024Кб из 700Мб"));
    }

    void SpeedAndElapsedTime() {
        JobFixture f;
        SetJob(f.Finished(), 0, 10, 512 * 1024);
        f.Window.Control.SetElapsedSeconds(3599);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.SpeedLabel->text(), QString("Скорость:512Кб/с"));
        QCOMPARE(f.Window.TimeLabel->text(), QString("Прошло времени: 1:00:00"));
        QCOMPARE(f.Window.Control.ElapsedSeconds(), 3600);
    }

    // From 20 bytes a second on the remaining time is worked out every tick; below, the label
    // keeps its last text.
    void RemainingTimeBelowTwentyBytesASecond() {
        JobFixture f;
        TDownloadThread& job = f.Finished();
        SetJob(job, 0, 1000, 19);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.TimeLeftLabel->text(), QString("Осталось:"));
        SetJob(job, 0, 1000, 20);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.TimeLeftLabel->text(), QString("Осталось: 00:50"));
        SetJob(job, 500, 1000, 19);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.TimeLeftLabel->text(), QString("Осталось: 00:50"));
        SetJob(job, qint64(1) << 40, qint64(1) << 41, 20); // beyond what the seconds can hold
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.TimeLeftLabel->text(), QString("Осталось: 596523:14:07"));
    }

    // While a file is copied the state panel shows the whole queue beside it; the next state
    // shown takes its place.
    void TheStatusShowsTheWholeQueue() {
        JobFixture f;
        TDownloadThread& job = f.Finished();
        f.Window.Queue.Add(QueueEntry::Of("/s/a", "1000б", "/in/a", 1000));
        f.Window.Queue.Add(QueueEntry::Of("/s/b", "-1б", "/in/b", -1));
        f.Window.SetStatus("закачка");
        SetJob(job, 250, 1000);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.StatusBar->PanelText(1),
                 QString("Состояние: закачка; в очереди: 3 файла, 1750б, и 1 файл неизвестного "
                         "размера"));
        f.Window.SetStatus("пауза");
        QCOMPARE(f.Window.StatusBar->PanelText(1), QString("Состояние: пауза"));
    }

    void TitleInTheBackground() {
        JobFixture f;
        TDownloadThread& job = f.Finished();
        SetJob(job, 999999, 1000000);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.windowTitle(), QString("Netcarry")); // in front: no progress title
        f.Window.TitleProgress = true;
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.windowTitle(), QString("99% film.avi"));
    }

    // The sampling after a completed file finds the job's sizes back at 0 and no source.
    void LastTickAfterACompletedJob() {
        JobFixture f;
        f.Finished();
        f.SetDownloading(true, "");
        f.Window.TitleProgress = true;
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.SizeLabel->text(), QString("0б из 0б"));
        QCOMPARE(f.Window.SpeedLabel->text(), QString("Скорость:0б/с"));
        QCOMPARE(f.Window.windowTitle(), QString("100% "));
    }

    void LimitIsPostedOnlyWhenChanged() {
        JobFixture f;
        TDownloadThread& job = f.Finished();
        f.Window.Settings.SpeedLimit = 204800;
        TransferSample values = job.Sample();
        values.ActiveLimit = 102400;
        values.RequestedLimit = 102400;
        job.Preset(values);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(job.Sample().RequestedLimit, 204800);
        values = job.Sample();
        values.ActiveLimit = 204800;
        values.RequestedLimit = 7; // a value the tick has no business to touch
        job.Preset(values);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(job.Sample().RequestedLimit, 7);
    }

    void TunedValuesComeBackIntoTheSettings() {
        JobFixture f;
        TDownloadThread& job = f.Finished();
        TransferSample values = job.Sample();
        values.BlockSize = 65536;
        values.Compensation = -3;
        job.Preset(values);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.Settings.BlockSize, 65536);
        QCOMPARE(f.Window.Settings.SpeedCompensation, -3);
        QCOMPARE(f.Window.StatusBar->PanelText(0), QString("Размер блока: 64Кб"));
    }

    // While a copy runs the picture cycles 1, 2, 3, 1, ...; the first tick after it shows the
    // idle picture and stops the timer.
    void AnimationAndTheIdleTick() {
        JobFixture f;
        f.Finished();
        f.Window.Timer1->SetEnabled(true);
        QList<int> frames;
        for (int tick = 0; tick < 7; ++tick) {
            f.Window.UpdateValues(f.Window.Timer1);
            frames << f.Window.IconFrame;
            QCOMPARE(f.Window.ServerIcon->pixmap().toImage(),
                     f.Window.IconList[f.Window.IconFrame].toImage());
        }
        QCOMPARE(frames, (QList<int>{1, 2, 3, 1, 2, 3, 1}));
        QVERIFY(f.Window.Timer1->Enabled());
        const QString size = f.Window.SizeLabel->text();
        f.SetDownloading(false);
        f.Window.UpdateValues(f.Window.Timer1);
        QCOMPARE(f.Window.ServerIcon->pixmap().toImage(), f.Window.IconList[0].toImage());
        QVERIFY(!f.Window.Timer1->Enabled());
        QCOMPARE(f.Window.SizeLabel->text(), size); // the labels keep their last texts
    }

    // Ticks taken while the worker copies exchange with a running worker. They
    // come every few milliseconds rather than once a second: each tick with less than four
    // blocks in it halves the block, and a block of 16 bytes would make the copy crawl.
    void TicksDuringARealCopy() {
        JobFixture f(4 << 20);
        TDownloadThread& job = f.Start(65536);
        f.SetDownloading(true);
        int ticks = 0;
        QElapsedTimer sinceTick;
        while (!job.Finished()) {
            if (ticks == 0 || sinceTick.elapsed() >= 3) {
                f.Window.UpdateValues(f.Window.Timer1);
                sinceTick.start();
                ++ticks;
                QVERIFY(f.Window.IconFrame != 0);
                const QString size = f.Window.SizeLabel->text();
                QVERIFY2(size.endsWith(" из 4096Кб") || size.endsWith(" из 0б"), qPrintable(size));
            }
            QCoreApplication::processEvents(); // serves the job's notifications
        }
        QVERIFY(ticks > 0);
    }

    // The bar follows the blocks (the job posts its progress, so blocks copied before the window
    // looks show as one move), reaches the end and goes back to 0 once the file is complete.
    void ProgressBarFollowsTheBlocks() {
        JobFixture f(300000);
        QSignalSpy moves(f.Window.ProgressBar, &QProgressBar::valueChanged);
        f.Start(65536).WaitFor();
        QCOMPARE(f.Window.ProgressBar->Max(), 300000);
        QList<int> positions;
        for (const QList<QVariant>& move : moves) {
            positions << move.at(0).toInt();
        }
        QVERIFY(positions.size() >= 2);
        QCOMPARE(positions.mid(positions.size() - 2), (QList<int>{300000, 0}));
        for (qsizetype i = 0; i + 2 < positions.size(); ++i) {
            QVERIFY(positions[i] % 65536 == 0 && positions[i] < positions[i + 1]);
        }
    }
};

NETCARRY_QT_SUITE(TickTest);
#include "TickTest.moc"
