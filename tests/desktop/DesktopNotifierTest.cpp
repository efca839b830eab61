/*
 * Sends notifications through DesktopNotifier to a recording server on a private bus and compares
 * what arrives. Each test waits for Ready before the first Notify, because without a connection
 * Notify sends nothing and returns false. Delivery is asynchronous, so QTRY_COMPARE runs the event
 * loop until the expected number of calls is in, and only then are the calls read.
 */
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
        DesktopNotifier notifier(desktop.Bus);

        QVERIFY(notifier.Notify(QStringLiteral("Все файлы скачаны"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 1);
        const NotificationServer::Call& call = desktop.Server.Calls[0];
        QCOMPARE(call.Summary, QStringLiteral("Netcarry"));
        QCOMPARE(call.Body, QStringLiteral("Все файлы скачаны"));
        QCOMPARE(call.Icon, QStringLiteral("netcarry"));
        QCOMPARE(call.Hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("netcarry"));
        // Zero asks for a new notification instead of replacing one already shown.
        QCOMPARE(call.ReplacesId, 0u);
        QVERIFY(call.Actions.isEmpty());
    }

    // A file name is text: escaped for a server that reads the body as markup, as it is for one
    // that shows it literally. The server is asked once, and what was sent before its answer
    // arrives after it, in order.
    void AFileNameReachesTheServerAsText_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QStringList>("bodies");
        // Doubles as the expected bodies where the server does not list body-markup: the text must
        // then arrive unchanged.
        const QStringList sent{QStringLiteral("Ошибка чтения <a&b>.bin"),
                               QStringLiteral("кнопку \"Продолжить\"")};
        QTest::newRow("the server reads markup")
            << QStringList{"body", "body-markup"}
            << QStringList{"Ошибка чтения &lt;a&amp;b&gt;.bin", "кнопку &quot;Продолжить&quot;"};
        QTest::newRow("the server shows the text") << QStringList{"body"} << sent;
        // Even without the body capability the text is still sent, and unescaped.
        QTest::newRow("a server without bodies") << QStringList{} << sent;
    }
    void AFileNameReachesTheServerAsText() {
        QFETCH(QStringList, capabilities);
        QFETCH(QStringList, bodies);
        DesktopOnPrivateBus desktop;
        // Set before anything is sent, so the server's single answer already holds this row's
        // list.
        desktop.Server.Capabilities = capabilities;
        QVERIFY(desktop.Ready());
        DesktopNotifier notifier(desktop.Bus);

        // The test runs no event loop between these two calls, so the second is made without
        // waiting for the first to arrive.
        QVERIFY(notifier.Notify(QStringLiteral("Ошибка чтения <a&b>.bin"), false));
        QVERIFY(notifier.Notify(QStringLiteral("кнопку \"Продолжить\""), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 2);
        // Sent once the capabilities are known: it must be escaped like the first two without a
        // second question to the server.
        QVERIFY(notifier.Notify(QStringLiteral("<после>"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 3);
        QCOMPARE(desktop.Server.CapabilityQuestions, 1);
        QStringList received;
        for (const NotificationServer::Call& call : desktop.Server.Calls) {
            received << call.Body;
        }
        // The third message's expected body is added here, as it depends only on whether the row
        // has body-markup.
        bodies << (capabilities.contains("body-markup") ? "&lt;после&gt;" : "<после>");
        QCOMPARE(received, bodies);
    }

    // The active window has its message box; only what follows it in the background arrives.
    void InTheForegroundNothingIsSent() {
        DesktopOnPrivateBus desktop;
        QVERIFY(desktop.Ready());
        DesktopNotifier notifier(desktop.Bus);

        // The refused message goes first and the background one acts as a marker: if the first had
        // been sent after all, it would be Calls[0] or raise the count.
        QVERIFY(!notifier.Notify(QStringLiteral("в окне"), true));
        QVERIFY(notifier.Notify(QStringLiteral("в фоне"), false));
        QTRY_COMPARE(desktop.Server.Calls.size(), 1);
        QCOMPARE(desktop.Server.Calls[0].Body, QStringLiteral("в фоне"));
    }
};

NETCARRY_QT_SUITE(DesktopNotifierTest);
#include "DesktopNotifierTest.moc"
