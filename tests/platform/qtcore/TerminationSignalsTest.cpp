/*
 * Raises real signals in the test process and checks that a TerminationSignals object passes their
 * numbers to its callback later, from the event loop and not from the signal handler. The object
 * works only for its lifetime: the last test lets it go out of scope and checks that the handler
 * set before it is in force again.
 */
#include "platform/qtcore/TerminationSignals.h"

#include "support/QtSuites.h"

#include <QList>
#include <csignal>

namespace {

int CustomCalls = 0;
void CustomHandler(int) {
    ++CustomCalls;
}

} // namespace

class TerminationSignalsTest final : public QObject {
    Q_OBJECT

private slots:
    void EachSignalBecomesOneCallInTheLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void EachSignalBecomesOneCallInTheLoop() {
        QFETCH(int, number);
        QList<int> received;
        const TerminationSignals signalCalls([&](int n) { received << n; });
        ::raise(number);
        QVERIFY(received.isEmpty()); // nothing runs inside the handler
        QTRY_COMPARE(received, QList<int>{number});
    }

    void SignalsArrivingTogetherAreAllDelivered() {
        QList<int> received;
        const TerminationSignals signalCalls([&](int n) { received << n; });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        // The order counts too: SIGTERM was raised first, so it must come first in the list.
        QTRY_COMPARE(received, (QList<int>{SIGTERM, SIGHUP}));
    }

    void TheFormerHandlersComeBack() {
        struct sigaction custom = {};
        custom.sa_handler = CustomHandler;
        sigemptyset(&custom.sa_mask);
        struct sigaction original = {};
        ::sigaction(SIGHUP, &custom, &original);
        {
            const TerminationSignals signalCalls([](int) {});
        }
        ::raise(SIGHUP);
        // raise() returns after the handler has run, so the count is compared without waiting for
        // the loop.
        QCOMPARE(CustomCalls, 1);
        ::sigaction(SIGHUP, &original, nullptr);
    }
};

NETCARRY_QT_SUITE(TerminationSignalsTest);
#include "TerminationSignalsTest.moc"
