#include "platform/Thread.h"

#include <stdexcept>

TThread::TThread()
    : UiThread(std::this_thread::get_id()),
      Mailbox(std::make_shared<TSyncMailbox>(CurrentUiWaker())) {}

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
    if (Worker.joinable() && Worker.get_id() == std::this_thread::get_id()) {
        throw std::logic_error("a worker cannot wait for itself");
    }
    const auto keepAlive = shared_from_this();
    Mailbox->WaitForEnd();
    if (Worker.joinable()) {
        Worker.join();
    }
    const std::int32_t outcome = Outcome();
    return outcome;
}

void TThread::Synchronize(const std::function<void()>& call) {
    if (std::this_thread::get_id() == UiThread) {
        call();
        return;
    }
    Mailbox->Send(call);
}
