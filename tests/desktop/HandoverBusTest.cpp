/*
 * Sends handovers over a private bus to a HandoverBusService and checks the three outcomes:
 * answered, no owner, no answer by the deadline. The bus name is derived from the path of a store,
 * so each test uses its own path and a different path means a different holder. A test waits for
 * WaitOffered before it sends, since until then nobody owns the name. Handlers run on another
 * thread, so what they share with the test is atomic or under a mutex.
 */
#include "desktop/HandoverBus.h"

#include "PrivateBus.h"
#include "support/QtSuites.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// An absolute point on the steady clock, so changes to the system time do not move it. It is
// counted from the call, so In() belongs in the send itself.
HandoverDeadline In(std::chrono::milliseconds limit) {
    return std::chrono::steady_clock::now() + limit;
}

} // namespace

class HandoverBusTest final : public QObject {
    Q_OBJECT

private slots:
    // The request is served off the thread that offered the name, which here never runs its
    // loop while the call is answered; paths arrive as the bytes they were.
    void TheHolderOfTheNameAnswersOffItsOwnThread() {
        PrivateBus bus;
        // Declared before the service, these are destroyed after it, so the handler's references
        // outlive the service.
        std::mutex lock;
        std::vector<Handover> received;
        std::atomic<bool> onThisThread{false};
        QThread* const self = QThread::currentThread();
        const QString name = HandoverBusName(InstanceKey("/t/registry.sqlite3"));
        HandoverBusService owner(std::make_shared<DesktopBus>(bus.Address), name,
                                 [&](const Handover& handover) {
                                     onThisThread = QThread::currentThread() == self;
                                     const std::lock_guard held(lock);
                                     received.push_back(handover);
                                     return HandoverAnswer::Taken;
                                 });
        QVERIFY(owner.WaitOffered(10s));

        // The byte \xe9 followed by "." is not valid UTF-8, so a path converted to text on the way
        // would come back changed. The second path has a space, which must not split it.
        const Handover files{Handover::Kind::Files, {"/mnt/lat\xe9.avi", "/b/c d"}, "tok", "id"};
        // This thread is blocked until the answer comes. A handler that needed this thread's event
        // loop could not run, and the result would be NoAnswer after 5 s.
        const HandoverSent sent = SendHandoverOverBus(bus.Address, name, files, In(5s));
        QCOMPARE(int(sent.What), int(HandoverSent::Result::Answered));
        QCOMPARE(int(sent.Answer), int(HandoverAnswer::Taken));
        QVERIFY(!onThisThread);
        const std::lock_guard held(lock);
        QCOMPARE(received.size(), std::size_t(1));
        QVERIFY(received.front() == files);
    }

    // Where nobody holds the name, or there is no bus, the start looks elsewhere.
    void NobodyHoldsTheNameOfAnotherStore() {
        PrivateBus bus;
        HandoverBusService owner(std::make_shared<DesktopBus>(bus.Address),
                                 HandoverBusName(InstanceKey("/a/registry.sqlite3")),
                                 [](const Handover&) { return HandoverAnswer::Taken; });
        QVERIFY(owner.WaitOffered(10s));
        // The bus has a holder, but for /a; the key made from /b gives a name that nobody owns.
        const QString other = HandoverBusName(InstanceKey("/b/registry.sqlite3"));
        QCOMPARE(int(SendHandoverOverBus(bus.Address, other, Handover{}, In(5s)).What),
                 int(HandoverSent::Result::NoOwner));
        // An empty address gives the same result as a free name, so a caller handles both in one
        // way.
        QCOMPARE(int(SendHandoverOverBus(QString(), other, Handover{}, In(5s)).What),
                 int(HandoverSent::Result::NoOwner));
    }

    // A holder that does not answer (stopped, or stuck) holds the start only until its deadline.
    void AHolderThatDoesNotAnswerEndsAtTheDeadline() {
        PrivateBus bus;
        std::mutex lock;
        std::condition_variable released;
        bool release = false;
        const QString name = HandoverBusName(InstanceKey("/d/registry.sqlite3"));
        HandoverBusService hung(std::make_shared<DesktopBus>(bus.Address), name,
                                [&](const Handover&) {
                                    std::unique_lock held(lock);
                                    // The predicate keeps the handler waiting through spurious
                                    // wakeups and lets it pass at once if release is already set.
                                    released.wait(held, [&] { return release; });
                                    return HandoverAnswer::Taken;
                                });
        QVERIFY(hung.WaitOffered(10s));
        QElapsedTimer clock;
        clock.start();
        const HandoverSent sent = SendHandoverOverBus(bus.Address, name, Handover{}, In(500ms));
        QCOMPARE(int(sent.What), int(HandoverSent::Result::NoAnswer));
        // Well above the 500 ms deadline to allow for a slow machine, yet low enough to show that
        // the deadline ended the wait.
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!sent.Problem.empty());
        {
            // Set under the lock, so the change cannot fall between the handler's check and its
            // sleep, where the wakeup would be lost.
            const std::lock_guard held(lock);
            release = true;
        }
        released.notify_all();
    }

    // The name goes with its holder, so the next owner can take it.
    void TheNameIsFreeAfterItsHolder() {
        PrivateBus bus;
        const QString name = HandoverBusName(InstanceKey("/c/registry.sqlite3"));
        {
            // Both the service and its connection end with this block, before the next owner
            // offers the same name.
            auto desktop = std::make_shared<DesktopBus>(bus.Address);
            HandoverBusService first(desktop, name,
                                     [](const Handover&) { return HandoverAnswer::Taken; });
            QVERIFY(first.WaitOffered(10s));
        }
        // Answers Closing where the first holder answered Taken, so the reply shows which of them
        // served the call.
        HandoverBusService next(std::make_shared<DesktopBus>(bus.Address), name,
                                [](const Handover&) { return HandoverAnswer::Closing; });
        QVERIFY(next.WaitOffered(10s));
        QCOMPARE(int(SendHandoverOverBus(bus.Address, name, Handover{}, In(5s)).Answer),
                 int(HandoverAnswer::Closing));
    }
};

NETCARRY_QT_SUITE(HandoverBusTest);
#include "HandoverBusTest.moc"
