/*
 * Drives a LauncherProgress over a private session bus and checks the Update signals a dock would
 * receive. Each case builds a fresh desktop, requires Ready() before sending, then shows or hides
 * progress and waits for the recorder, because signals arrive only while the event loop runs.
 */
#include "desktop/LauncherProgress.h"

#include "DesktopOnPrivateBus.h"
#include "support/QtSuites.h"

#include <cmath>
#include <memory>
#include <optional>

class LauncherProgressTest final : public QObject {
    Q_OBJECT

private slots:
    void TheProgressFollowsTheCopyAndGoesAwayAtTheEnd() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        LauncherProgress launcher(desktop.Bus);

        QVERIFY(launcher.Show(0.25));
        QVERIFY(launcher.Show(0.25));
        QVERIFY(launcher.Show(0.5));
        QVERIFY(launcher.Hide());
        // Three shows and one hide make four signals: the repeated 0.25 is sent again, not
        // dropped. The wait has to come before the indexing below, which needs a filled list.
        QTRY_COMPARE(desktop.Dock.Updates.size(), 4);
        for (const LauncherRecorder::Update& update : desktop.Dock.Updates) {
            QCOMPARE(update.Uri, QStringLiteral("application://netcarry.desktop"));
        }
        QCOMPARE(Progress(desktop.Dock.Updates[0]), 0.25);
        QCOMPARE(Progress(desktop.Dock.Updates[1]), 0.25);
        QCOMPARE(Progress(desktop.Dock.Updates[2]), 0.5);
        QVERIFY(Visible(desktop.Dock.Updates[0]) && Visible(desktop.Dock.Updates[2]));
        QVERIFY(!Visible(desktop.Dock.Updates[3]));
        // Visible() gives false for a missing key too; this tells an explicit false from one left
        // out.
        QVERIFY(desktop.Dock.Updates[3].Properties.contains(QStringLiteral("progress-visible")));
    }

    // Idle ticks take away a progress that is not there: nothing goes out for them.
    void HidingNothingSendsNothing() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        LauncherProgress launcher(desktop.Bus);

        QVERIFY(!launcher.Hide());
        QVERIFY(launcher.Show(0.1));
        QVERIFY(launcher.Hide());
        QVERIFY(!launcher.Hide());
        QVERIFY(launcher.Show(0.2));
        QTRY_COMPARE(desktop.Dock.Updates.size(), 3);
        // A signal from the first idle Hide would shift the list, and index 0 would no longer hold
        // 0.1.
        QCOMPARE(Progress(desktop.Dock.Updates[0]), 0.1);
        QVERIFY(!Visible(desktop.Dock.Updates[1]));
        QCOMPARE(Progress(desktop.Dock.Updates[2]), 0.2);
    }

    // A window that closes mid-copy leaves no progress drawn over the launcher.
    void AnEndedLauncherTakesItsProgressAway() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        // The temporary dies at the end of this statement, so the second update comes from its
        // destructor.
        LauncherProgress(desktop.Bus).Show(0.75);
        QTRY_COMPARE(desktop.Dock.Updates.size(), 2);
        QVERIFY(!Visible(desktop.Dock.Updates[1]));
    }

    void FractionsOutsideTheRangeAreHeldToIt_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("shown");
        QTest::newRow("below 0") << -0.5 << 0.0;
        QTest::newRow("above 1") << 1.7 << 1.0;
        // NaN fails every ordering comparison, so it could slip past plain bounds checks; it has
        // to show as 0.
        QTest::newRow("NaN") << std::nan("") << 0.0;
        QTest::newRow("infinite") << HUGE_VAL << 1.0;
    }
    void FractionsOutsideTheRangeAreHeldToIt() {
        QFETCH(double, fraction);
        QFETCH(double, shown);
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        LauncherProgress launcher(desktop.Bus);
        QVERIFY(launcher.Show(fraction));
        QTRY_COMPARE(desktop.Dock.Updates.size(), 1);
        QCOMPARE(Progress(desktop.Dock.Updates[0]), shown);
    }
};

NETCARRY_QT_SUITE(LauncherProgressTest);
#include "LauncherProgressTest.moc"
