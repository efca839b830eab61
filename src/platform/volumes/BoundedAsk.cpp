#include "platform/volumes/BoundedAsk.h"

#include <QHash>
#include <system_error>
#include <thread>

namespace {

// The volumes with a question left behind, each with how many. Made once and never destroyed: a
// question left behind may come back while the process ends, after static objects are gone.
struct HungVolumes {
    std::mutex Lock;
    QHash<QByteArray, int> Count;
};

HungVolumes& Hung() {
    static auto* hung = new HungVolumes;
    return *hung;
}

void MarkHung(const QByteArray& volume) {
    const std::lock_guard hold(Hung().Lock);
    ++Hung().Count[volume];
}

void UnmarkHung(const QByteArray& volume) {
    const std::lock_guard hold(Hung().Lock);
    const auto it = Hung().Count.find(volume);
    if (it != Hung().Count.end() && --it.value() <= 0) {
        Hung().Count.erase(it);
    }
}

} // namespace

bool IsVolumeHung(const QByteArray& volume) {
    const std::lock_guard hold(Hung().Lock);
    return Hung().Count.contains(volume);
}

namespace bounded_ask {

bool GiveUp(AskCore& core) {
    const std::lock_guard hold(core.Lock);
    if (core.HasFinished) {
        return false;
    }
    core.GaveUp = true;
    MarkHung(core.Volume);
    return true;
}

bool StartDetached(std::function<void()> job) {
    try {
        std::thread(std::move(job)).detach();
        return true;
    } catch (const std::system_error&) { // out of threads or memory
        return false;
    }
}

void Finish(AskCore& core) {
    const std::lock_guard hold(core.Lock);
    core.HasFinished = true;
    if (core.GaveUp) {
        UnmarkHung(core.Volume);
    } else if (core.Receiver != nullptr) {
        // Posted under the lock, so the receiver cannot go between the test and the post; its
        // destructor then removes the posted call.
        QMetaObject::invokeMethod(core.Receiver, "Answered", Qt::QueuedConnection);
    }
    core.Finished.notify_all();
}

PendingAnswer::PendingAnswer(QObject* receiver, std::shared_ptr<AskCore> core,
                             std::function<void(bool answered)> deliver)
    : QObject(receiver), Core(std::move(core)), Deliver(std::move(deliver)) {
    const std::lock_guard hold(Core->Lock);
    Core->Receiver = this;
}

PendingAnswer::~PendingAnswer() {
    const std::lock_guard hold(Core->Lock);
    Core->Receiver = nullptr;
}

void PendingAnswer::Complete(bool answered) {
    if (Done) {
        return;
    }
    Done = true;
    // The delivery may delete the receiver and this with it: nothing of this is used after it.
    const std::function<void(bool)> deliver = std::move(Deliver);
    deleteLater();
    deliver(answered);
}

} // namespace bounded_ask
