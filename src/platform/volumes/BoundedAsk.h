#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// A question about a path on a volume (is it ready, what is in a folder, how large is a file)
// can hang in the kernel for as long as a share does not answer. These helpers run the question
// on a thread of its own and wait for it a bounded time. A question that passes its limit is left
// behind: its thread is never joined, its late answer is dropped, and the process may end while
// it still hangs. While a question left behind on a volume has not come back, a new question on
// that volume is not started and gets no answer at once, so a hung share holds one thread, not
// one per question.

using AskLimit = std::chrono::milliseconds;
inline constexpr AskLimit DefaultAskLimit{1000};

// True while a question on `volume` has passed its limit and not come back.
bool IsVolumeHung(const QByteArray& volume);

namespace bounded_ask {

class PendingAnswer;

// What the caller and the question's thread share about one question.
struct AskCore {
    std::mutex Lock;
    std::condition_variable Finished;
    bool HasFinished = false;
    bool GaveUp = false;
    QByteArray Volume;
    PendingAnswer* Receiver = nullptr; // where the answer goes; null once nobody waits for it
};

// Gives `core` up unless it has finished, and marks its volume hung; whether it gave up.
bool GiveUp(AskCore& core);
// Runs `job` on a thread of its own that nobody joins; false when no thread could be made.
bool StartDetached(std::function<void()> job);
// After the question returned: drops the volume's hung mark when it had been given up, else
// tells the receiver (async) or the waiting caller (sync).
void Finish(AskCore& core);

// Lives on the receiver's thread as the receiver's child and hands the answer over there once.
class PendingAnswer final : public QObject {
    Q_OBJECT

public:
    PendingAnswer(QObject* receiver, std::shared_ptr<AskCore> core,
                  std::function<void(bool answered)> deliver);
    ~PendingAnswer() override;
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;

    void Complete(bool answered);
    // Queued from the question's thread by name, so that nothing of that thread's making is
    // handed over but through the core's lock.
    Q_INVOKABLE void Answered() { Complete(true); }

private:
    std::shared_ptr<AskCore> Core;
    std::function<void(bool)> Deliver;
    bool Done = false;
};

template <typename Answer> struct Ask final : AskCore { std::optional<Answer> Result; };

template <typename Answer>
void Run(const std::shared_ptr<Ask<Answer>>& ask, std::function<Answer()> question) {
    const bool started = StartDetached([ask, question = std::move(question)] {
        std::optional<Answer> result;
        try {
            result = question();
        } catch (...) { // a question that fails answers nothing
        }
        {
            const std::lock_guard hold(ask->Lock);
            ask->Result = std::move(result);
        }
        Finish(*ask);
    });
    if (!started) { // a question that cannot be asked answers nothing
        Finish(*ask);
    }
}

} // namespace bounded_ask

// Asks `question` about `volume` off the caller's thread. `deliver` runs later on the thread of
// `receiver` (which must be the calling thread) with the answer, or with nothing when the answer
// did not come within `limit`; it runs once, never inside this call, and never once `receiver`
// is gone.
template <typename Answer>
void AskOffThread(QObject* receiver, const QByteArray& volume, std::function<Answer()> question,
                  AskLimit limit, std::function<void(std::optional<Answer>)> deliver) {
    using namespace bounded_ask;
    auto ask = std::make_shared<Ask<Answer>>();
    ask->Volume = volume;
    auto* pending =
        new PendingAnswer(receiver, ask, [ask, deliver = std::move(deliver)](bool answered) {
            std::optional<Answer> result;
            if (answered) {
                const std::lock_guard hold(ask->Lock);
                result = std::move(ask->Result);
            }
            deliver(std::move(result));
        });
    if (IsVolumeHung(volume)) {
        QMetaObject::invokeMethod(
            pending, [pending] { pending->Complete(false); }, Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(limit, pending, [pending, ask] {
        if (GiveUp(*ask)) {
            pending->Complete(false);
        }
    });
    Run(ask, std::move(question));
}

// Asks `question` about `volume` and waits for its answer at most `limit`; nothing when it did
// not come. Runs no event loop while it waits.
template <typename Answer>
std::optional<Answer> AskWithin(const QByteArray& volume, std::function<Answer()> question,
                                AskLimit limit) {
    using namespace bounded_ask;
    if (IsVolumeHung(volume)) {
        return std::nullopt;
    }
    auto ask = std::make_shared<Ask<Answer>>();
    ask->Volume = volume;
    Run(ask, std::move(question));
    std::unique_lock hold(ask->Lock);
    if (ask->Finished.wait_for(hold, limit, [&ask] { return ask->HasFinished; })) {
        return std::move(ask->Result);
    }
    hold.unlock();
    if (!GiveUp(*ask)) { // it came back just as the wait ended
        hold.lock();
        return std::move(ask->Result);
    }
    return std::nullopt;
}
