#include "platform/Thread.h"

#include <stdexcept>

TThread::TThread()
    : UiThread(std::this_thread::get_id()),
      Mailbox(std::make_shared<SyncMailbox>(CurrentUiWaker())) {}

TThread::~TThread() {
    if (!Worker.joinable()) {
        return;
    }
    if (Worker.get_id() == std::this_thread::get_id()) {
        Worker.detach(); // released by the worker's own last reference: it only returns now
    } else {
        Worker.join(); // the worker has dropped its reference, so it is past its body
    }
}

void TThread::Start(std::shared_ptr<TThread> self) {
    TThread& thread = *self;
    thread.Worker = std::thread([self = std::move(self)]() mutable {
        try {
            self->Execute();
        } catch (...) {
            // A worker must never take the program down; the body reports through Outcome.
        }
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
    if (Worker.joinable() && Worker.get_id() == std::this_thread::get_id()) {
        throw std::logic_error("a worker cannot wait for itself");
    }
    const auto keepAlive = shared_from_this();
    const auto now = std::chrono::steady_clock::now();
    const bool unbounded = timeLimit >= std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::time_point::max() - now);
    const bool ended = unbounded ? Mailbox->WaitForEnd() : Mailbox->WaitForEnd(now + timeLimit);
    if (ended && Worker.joinable()) {
        Worker.join();
    }
    return ended;
}

void TThread::LetGo() {
    Mailbox->Abandon();
    if (Worker.joinable()) {
        Worker.detach();
    }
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
