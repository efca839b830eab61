#include "platform/qtcore/QtUiWaker.h"

#include "platform/Thread.h"
#include "support/QtSuites.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A worker that hands a number of calls to the UI thread, each recording where it ran.
class Caller final : public TThread {
public:
    static std::shared_ptr<Caller> Run(int calls) {
        std::shared_ptr<Caller> self(new Caller(calls));
        Start(self);
        return self;
    }

    std::vector<std::thread::id> RanOn; // written only by the calls, on the UI thread

private:
    explicit Caller(int calls) : Calls(calls) {}
    void Execute() override {
        for (int i = 0; i < Calls; ++i) {
            Synchronize([this] { RanOn.push_back(std::this_thread::get_id()); });
        }
    }

    const int Calls;
};

} // namespace

class QtUiWakerTest final : public QObject {
    Q_OBJECT

private slots:
    // The event loop alone serves the worker: nobody waits for it with WaitFor.
    void TheEventLoopRunsTheWorkersCalls() {
        InstallQtUiWaker();
        const std::shared_ptr<Caller> worker = Caller::Run(200);
        QEventLoop loop; // an ordinary loop, as the program runs (QTRY_ would nap between passes)
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (worker->Finished()) {
                loop.quit();
            }
        });
        poll.start(1);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(worker->Finished());
        QCOMPARE(worker->RanOn.size(), std::size_t(200));
        for (const std::thread::id id : worker->RanOn) {
            QCOMPARE(id, std::this_thread::get_id());
        }
    }
};

NETCARRY_QT_SUITE(QtUiWakerTest);
#include "QtUiWakerTest.moc"
