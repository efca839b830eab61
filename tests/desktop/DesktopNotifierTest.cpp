#include "desktop/DesktopNotifier.h"

#include "DesktopOnPrivateBus.h"
#include "support/QtSuites.h"

#include <memory>

class DesktopNotifierTest final : public QObject {
    Q_OBJECT

private slots:
    void InTheBackgroundTheServerGetsTitleIconAndText() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        const DesktopNotifier notifier(desktop.Bus);

        QVERIFY(notifier.Notify(QStringLiteral("Все файлы скачаны"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 1);
        const NotificationServer::Call& call = desktop.Server.Calls[0];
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
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());

        QVERIFY(
            DesktopNotifier(desktop.Bus).Notify(QStringLiteral("Ошибка чтения <a&b>.bin"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 1);
        QCOMPARE(desktop.Server.Calls[0].Body, QStringLiteral("Ошибка чтения &lt;a&amp;b&gt;.bin"));
    }

    // The active window has its message box; only what follows it in the background arrives.
    void InTheForegroundNothingIsSent() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        const DesktopNotifier notifier(desktop.Bus);

        QVERIFY(!notifier.Notify(QStringLiteral("в окне"), true));
        QVERIFY(notifier.Notify(QStringLiteral("в фоне"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 1);
        QCOMPARE(desktop.Server.Calls[0].Body, QStringLiteral("в фоне"));
    }
};

NETCARRY_QT_SUITE(DesktopNotifierTest);
#include "DesktopNotifierTest.moc"
