/*
 * Checks a timer whose being enabled and actually running are two separate states. It runs only
 * while it is enabled and its interval is not 0, and setting either one starts or stops it at
 * once. Signal spies count what is fired as the event loop turns.
 */
#include "platform/qtcore/TTimer.h"

#include "support/QtSuites.h"

#include <QSignalSpy>

class TTimerTest final : public QObject {
    Q_OBJECT

private slots:
    void StartsDisabledWithOneSecond() {
        TTimer timer;
        QVERIFY(!timer.Enabled());
        QCOMPARE(timer.Interval(), 1000);
        QVERIFY(!timer.Running());
    }

    void IntervalZeroNeverFires() {
        TTimer timer;
        QSignalSpy fired(&timer, &TTimer::Fired);
        timer.SetInterval(0);
        timer.SetEnabled(true);
        QVERIFY(timer.Enabled());
        QVERIFY(!timer.Running());
        // A plain QTimer with interval 0 fires on every pass of the event loop, so a few passes
        // would reveal it.
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(fired.count(), 0);
    }

    void IntervalZeroStopsARunningTimer() {
        TTimer timer;
        timer.SetEnabled(true);
        QVERIFY(timer.Running());
        timer.SetInterval(0);
        QVERIFY(timer.Enabled());
        QVERIFY(!timer.Running());
        timer.SetInterval(1000); // enabled all along, so it runs again
        QVERIFY(timer.Running());
    }

    void DisablingStops() {
        TTimer timer;
        timer.SetEnabled(true);
        timer.SetEnabled(false);
        QVERIFY(!timer.Running());
    }

    void FiresWhileEnabled() {
        TTimer timer;
        QSignalSpy fired(&timer, &TTimer::Fired);
        timer.SetInterval(1);
        timer.SetEnabled(true);
        // Returns as soon as the signal comes; the 5 seconds are spent only on failure.
        QVERIFY(fired.wait(5000));
    }
};

NETCARRY_QT_SUITE(TTimerTest);
#include "TTimerTest.moc"
