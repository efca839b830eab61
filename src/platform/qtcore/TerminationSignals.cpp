#include "platform/qtcore/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The pipe's writing end, for the handler; -1 when no instance is there.
std::atomic<int> WriteEnd{-1};

// Only async-signal-safe work here: one write, with errno kept for the interrupted code. A full
// pipe drops the byte, and the ones already in it do the work.
void OnSignalArrived(int signalNumber) {
    const int savedErrno = errno;
    const int fd = WriteEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), OnSignal(std::move(onSignal)) {
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the pipe for the termination signals");
    }
    WriteEnd.store(Pipe[1]);
    Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action = {};
    action.sa_handler = OnSignalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a read or a wait of the program goes on after the handler
    for (std::size_t i = 0; i < std::size(Handled); ++i) {
        ::sigaction(Handled[i], &action, &Former[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < std::size(Handled); ++i) {
        ::sigaction(Handled[i], &Former[i], nullptr);
    }
    WriteEnd.store(-1);
    delete Notifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
}

void TerminationSignals::Drain() {
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(Pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            OnSignal(numbers[i]);
        }
    }
}
