/*
 * Times single calls from a worker to the UI thread and back, and prints their median and 90th
 * percentile. The calling thread plays the UI thread, in BenchLoop or in Qt's event loop, while a
 * PingThread sends the calls one after the other and keeps their times. Its last call ends the
 * loop from within, after which the worker is waited for and its times are read.
 */
#include "RoundTripBench.h"

#include "BenchLoop.h"
#include "BenchTools.h"
#include "platform/Thread.h"

#include <cstdio>
#include <thread>

#ifdef NETCARRY_BENCH_QT
#include <QCoreApplication>
#include <QMetaObject>
#endif

namespace {

// A worker that times `count` calls to the UI thread, each after a pause in which the UI thread
// goes back to sleep, and then makes one more call, `last`, to say it is done.
class PingThread final : public TThread {
public:
    using PingCall = std::function<void(PingThread&)>;

    static std::shared_ptr<PingThread> Run(int count, std::chrono::microseconds pause,
                                           PingCall ping, std::function<void()> last) {
        std::shared_ptr<PingThread> thread(
            new PingThread(count, pause, std::move(ping), std::move(last)));
        Start(thread);
        return thread;
    }
    // Our own hand-off, for the ping.
    void Sync(const std::function<void()>& call) { Synchronize(call); }

    // In microseconds; written by the worker without a lock, so read it only after WaitFor.
    std::vector<double> Micros;

private:
    PingThread(int count, std::chrono::microseconds pause, PingCall ping,
               std::function<void()> last)
        : Count(count), Pause(pause), Ping(std::move(ping)), Last(std::move(last)) {}

    void Execute() override {
        Micros.reserve(static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i) {
            if (Pause.count() > 0) {
                std::this_thread::sleep_for(Pause);
            }
            // The clock starts after the pause, so only the call itself is measured.
            const auto start = std::chrono::steady_clock::now();
            Ping(*this);
            Micros.push_back(SecondsSince(start) * 1e6);
        }
        // Sent to the UI thread as well, so that the loop is ended on the thread that runs it,
        // after the last ping was answered.
        Synchronize(Last);
    }

    const int Count;
    const std::chrono::microseconds Pause;
    const PingCall Ping;
    const std::function<void()> Last;
};

void Report(const char* name, const std::vector<double>& micros) {
    std::printf("  %-46s median %6.1f us   p90 %6.1f us\n", name, Percentile(micros, 0.5),
                Percentile(micros, 0.9));
}

// Our hand-off with the benchmark's plain loop as the UI thread.
std::vector<double> ThroughPlainLoop(int count, std::chrono::microseconds pause) {
    BenchLoop loop;
    bool done = false;
    auto thread = PingThread::Run(
        count, pause, [](PingThread& self) { self.Sync([] {}); }, [&] { done = true; });
    loop.Run([&] { return done; }, [] {}, std::chrono::milliseconds(1000));
    thread->WaitFor();
    return thread->Micros;
}

#ifdef NETCARRY_BENCH_QT
// Queued on the application object, serve runs in that object's thread once its event loop gets to
// it, not in the worker that asks.
void InstallQtWaker() {
    SetUiWaker([](std::function<void()> serve) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(serve),
                                  Qt::QueuedConnection);
    });
}

std::vector<double> ThroughQt(int count, std::chrono::microseconds pause, bool blockingQueued) {
    InstallQtWaker();
    // Only the pings differ: the closing call goes through Synchronize in both cases, so both need
    // the waker.
    auto ping = blockingQueued ? PingThread::PingCall([](PingThread&) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::BlockingQueuedConnection);
    })
                               : PingThread::PingCall([](PingThread& self) { self.Sync([] {}); });
    // The quit cannot come too early, although the worker starts before exec: a queued call waits
    // for the event loop to run it.
    auto thread = PingThread::Run(count, pause, ping, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    thread->WaitFor();
    SetUiWaker({});
    return thread->Micros;
}
#endif

} // namespace

void RunRoundTripBench(const BenchOptions& options) {
    const auto idle = std::chrono::microseconds(500);
    std::printf("\n== round trip of one synchronize, %d calls each ==\n", options.RoundTrips);
    Report("UI thread asleep, our hand-off, plain loop",
           ThroughPlainLoop(options.RoundTrips, idle));
#ifdef NETCARRY_BENCH_QT
    Report("UI thread asleep, our hand-off, Qt event loop",
           ThroughQt(options.RoundTrips, idle, false));
    Report("UI thread asleep, Qt BlockingQueuedConnection",
           ThroughQt(options.RoundTrips, idle, true));
#else
    std::printf("  (built without Qt: the Qt figures are left out)\n");
#endif
    // Without a pause the next call may come before the UI thread has gone back to sleep.
    Report("calls back to back, our hand-off, plain loop",
           ThroughPlainLoop(options.RoundTrips, std::chrono::microseconds(0)));
}
