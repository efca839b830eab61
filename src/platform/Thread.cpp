#include "platform/Thread.h"

#include "platform/WorkerThreads.h"

#include <stdexcept>

namespace {

// The worker whose body runs on this thread, if any.
thread_local const TThread* RunningHere = nullptr;

} // namespace

TThread::TThread()
    : UiThread(std::this_thread::get_id()),
      Mailbox(std::make_shared<SyncMailbox>(CurrentUiWaker())) {}

TThread::~TThread() = default;

void TThread::Start(std::shared_ptr<TThread> self) {
    WorkerThreads::Run([self = std::move(self)]() mutable {
        RunningHere = self.get();
        try {
            self->Execute();
        } catch (...) {
            // A worker must never take the program down; the body reports through Outcome.
        }
        RunningHere = nullptr;
        const auto mailbox = self->Mailbox;
        self.reset(); // may release the thread object, here, on the worker
        mailbox->MarkEnded();
    });
}

std::int32_t TThread::WaitFor() {
    const auto keepAlive = shared_from_this(); // the calls it runs may drop the caller's reference
    WaitFor(std::chrono::milliseconds::max());
    return Outcome();
}

bool TThread::WaitFor(std::chrono::milliseconds timeLimit) {
    if (RunningHere == this) {
        throw std::logic_error("a worker cannot wait for itself");
    }
    const auto keepAlive = shared_from_this();
    const auto now = std::chrono::steady_clock::now();
    const bool unbounded = timeLimit >= std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::time_point::max() - now);
    return unbounded ? Mailbox->WaitForEnd() : Mailbox->WaitForEnd(now + timeLimit);
}

void TThread::LetGo() {
    Mailbox->Abandon();
}

void TThread::SetPosted(std::function<void()> call) {
    PostedCall = call;
    Mailbox->SetPosted(std::move(call));
}

void TThread::Post() {
    if (std::this_thread::get_id() == UiThread) {
        if (PostedCall) {
            PostedCall();
        }
        return;
    }
    Mailbox->Post();
}

void TThread::Synchronize(const std::function<void()>& call) {
    if (std::this_thread::get_id() == UiThread) {
        call();
        return;
    }
    Mailbox->Send(call);
}
