#include "desktop/DesktopNotifier.h"

#include "NotificationServer.h"
#include "PrivateBus.h"
#include "support/QtSuites.h"

#include <memory>

using namespace std::chrono_literals;

class DesktopNotifierTest final : public QObject {
    Q_OBJECT

private slots:
    void InTheBackgroundTheServerGetsTitleIconAndText() {
        PrivateBus bus;
        NotificationServer server(bus.Connect(QStringLiteral("server")));
        QVERIFY(server.Register());
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        const DesktopNotifier notifier(desktop);

        QVERIFY(notifier.Notify(QStringLiteral("Все файлы скачаны"), false));
        QTRY_COMPARE(server.Calls.size(), 1);
        const NotificationServer::Call& call = server.Calls[0];
        QCOMPARE(call.Summary, QStringLiteral("Netcarry"));
        QCOMPARE(call.Body, QStringLiteral("Все файлы скачаны"));
        QCOMPARE(call.Icon, QStringLiteral("netcarry"));
        QCOMPARE(call.Hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("netcarry"));
        QCOMPARE(call.ReplacesId, 0u);
        QVERIFY(call.Actions.isEmpty());
    }

    // Notification servers read the body as markup; a file name is text.
    void AFileNameReachesTheServerAsText() {
        PrivateBus bus;
        NotificationServer server(bus.Connect(QStringLiteral("server")));
        QVERIFY(server.Register());
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));

        QVERIFY(DesktopNotifier(desktop).Notify(QStringLiteral("Ошибка чтения <a&b>.bin"), false));
        QTRY_COMPARE(server.Calls.size(), 1);
        QCOMPARE(server.Calls[0].Body, QStringLiteral("Ошибка чтения &lt;a&amp;b&gt;.bin"));
    }

    // The active window has its message box; only what follows it in the background arrives.
    void InTheForegroundNothingIsSent() {
        PrivateBus bus;
        NotificationServer server(bus.Connect(QStringLiteral("server")));
        QVERIFY(server.Register());
        const auto desktop = std::make_shared<DesktopBus>(bus.Address);
        QVERIFY(desktop->WaitConnected(5s));
        const DesktopNotifier notifier(desktop);

        QVERIFY(!notifier.Notify(QStringLiteral("в окне"), true));
        QVERIFY(notifier.Notify(QStringLiteral("в фоне"), false));
        QTRY_COMPARE(server.Calls.size(), 1);
        QCOMPARE(server.Calls[0].Body, QStringLiteral("в фоне"));
    }
};

NETCARRY_QT_SUITE(DesktopNotifierTest);
#include "DesktopNotifierTest.moc"
