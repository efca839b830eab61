#include "desktop/LauncherProgress.h"

#include "PrivateBus.h"
#include "support/QtSuites.h"

#include <QDBusConnectionInterface>
#include <cmath>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

// Records the launcher updates on the bus as a dock would see them.
class LauncherRecorder final : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString Uri;
        QVariantMap Properties;
    };

    explicit LauncherRecorder(QDBusConnection connection) {
        Listening =
            connection.connect(QString(), LauncherProgress::ObjectPath, LauncherProgress::Interface,
                               QStringLiteral("Update"), this, SLOT(Record(QString, QVariantMap)));
        // A round trip through the bus, so that the daemon has the match before anyone sends.
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    bool Listening = false;
    QList<Update> Updates;

public slots:
    void Record(const QString& uri, const QVariantMap& properties) {
        Updates.append({uri, properties});
    }
};

namespace {

std::optional<double> Progress(const LauncherRecorder::Update& update) {
    const QVariant value = update.Properties.value(QStringLiteral("progress"));
    return value.isValid() ? std::optional(value.toDouble()) : std::nullopt;
}

bool Visible(const LauncherRecorder::Update& update) {
    return update.Properties.value(QStringLiteral("progress-visible")).toBool();
}

} // namespace

class LauncherProgressTest final : public QObject {
    Q_OBJECT

private slots:
    void TheProgressFollowsTheCopyAndGoesAwayAtTheEnd() {
        PrivateBus bus;
        LauncherRecorder recorder(bus.Connect(QStringLiteral("dock")));
        QVERIFY(recorder.Listening);
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        LauncherProgress launcher(desktop);

        QVERIFY(launcher.Show(0.25));
        QVERIFY(launcher.Show(0.25));
        QVERIFY(launcher.Show(0.5));
        QVERIFY(launcher.Hide());
        QTRY_COMPARE(recorder.Updates.size(), 4);
        for (const LauncherRecorder::Update& update : recorder.Updates) {
            QCOMPARE(update.Uri, QStringLiteral("application://netcarry.desktop"));
        }
        QCOMPARE(Progress(recorder.Updates[0]), 0.25);
        QCOMPARE(Progress(recorder.Updates[1]), 0.25);
        QCOMPARE(Progress(recorder.Updates[2]), 0.5);
        QVERIFY(Visible(recorder.Updates[0]) && Visible(recorder.Updates[2]));
        QVERIFY(!Visible(recorder.Updates[3]));
        QVERIFY(recorder.Updates[3].Properties.contains(QStringLiteral("progress-visible")));
    }

    // Idle ticks take away a progress that is not there: nothing goes out for them.
    void HidingNothingSendsNothing() {
        PrivateBus bus;
        LauncherRecorder recorder(bus.Connect(QStringLiteral("dock")));
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        LauncherProgress launcher(desktop);

        QVERIFY(!launcher.Hide());
        QVERIFY(launcher.Show(0.1));
        QVERIFY(launcher.Hide());
        QVERIFY(!launcher.Hide());
        QVERIFY(launcher.Show(0.2));
        QTRY_COMPARE(recorder.Updates.size(), 3);
        QCOMPARE(Progress(recorder.Updates[0]), 0.1);
        QVERIFY(!Visible(recorder.Updates[1]));
        QCOMPARE(Progress(recorder.Updates[2]), 0.2);
    }

    // A window that closes mid-copy leaves no progress drawn over the launcher.
    void AnEndedLauncherTakesItsProgressAway() {
        PrivateBus bus;
        LauncherRecorder recorder(bus.Connect(QStringLiteral("dock")));
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        LauncherProgress(desktop).Show(0.75);
        QTRY_COMPARE(recorder.Updates.size(), 2);
        QVERIFY(!Visible(recorder.Updates[1]));
    }

    void FractionsOutsideTheRangeAreHeldToIt_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("shown");
        QTest::newRow("below 0") << -0.5 << 0.0;
        QTest::newRow("above 1") << 1.7 << 1.0;
        QTest::newRow("NaN") << std::nan("") << 0.0;
        QTest::newRow("infinite") << HUGE_VAL << 1.0;
    }
    void FractionsOutsideTheRangeAreHeldToIt() {
        QFETCH(double, fraction);
        QFETCH(double, shown);
        PrivateBus bus;
        LauncherRecorder recorder(bus.Connect(QStringLiteral("dock")));
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        LauncherProgress launcher(desktop);
        QVERIFY(launcher.Show(fraction));
        QTRY_COMPARE(recorder.Updates.size(), 1);
        QCOMPARE(Progress(recorder.Updates[0]), shown);
    }
};

NETCARRY_QT_SUITE(LauncherProgressTest);
#include "LauncherProgressTest.moc"
