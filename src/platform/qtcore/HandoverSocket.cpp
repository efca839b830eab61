/*
 * Carries one request and one answer per connection over a Unix stream socket: the sender writes a
 * four-byte length and the encoded request, and the listener replies with a four-byte number.
 * Descriptors of a connection are non-blocking, so each side waits in poll, against one deadline
 * for its whole exchange. The listener's thread serves clients one after another and runs the
 * answer callback itself. Its destructor ends that thread through a pipe.
 */
#include "platform/qtcore/HandoverSocket.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono;

// More than any command line holds (the kernel allows 2 MiB of arguments).
constexpr std::uint32_t LargestRequest = 16U << 20U;
// A client that does not send its whole request in this time is given up.
constexpr milliseconds ClientLimit{2000};
// Stands for an answer that did not come.
constexpr std::uint32_t NoNumber = 0xffffffffU;

std::string SystemError() {
    return std::strerror(errno);
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The closing zero must fit as well: Linux gives sun_path 108 bytes, so the longest path has
    // 107.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A passed deadline gives 0, which lets poll look once without waiting; a negative number would
// make it wait for ever.
int Remaining(HandoverDeadline deadline) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events`; false when the deadline passes first.
bool WaitFor(int fd, short events, HandoverDeadline deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, Remaining(deadline));
        // An error or a hang-up counts as ready too; the send or recv that follows reports it.
        if (ready > 0) {
            return true;
        }
        // After a signal the wait resumes with only the time that is left, so interruptions do not
        // move the deadline.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Reads or writes all `size` bytes before the deadline on a non-blocking descriptor.
bool Transfer(int fd, char* data, std::size_t size, bool writing, HandoverDeadline deadline) {
    while (size > 0) {
        if (!WaitFor(fd, writing ? POLLOUT : POLLIN, deadline)) {
            return false;
        }
        // MSG_NOSIGNAL turns a vanished peer into an error return; a plain send would raise
        // SIGPIPE, which by default ends the process.
        const ssize_t done =
            writing ? ::send(fd, data, size, MSG_NOSIGNAL) : ::recv(fd, data, size, 0);
        // A recv of 0 means that the peer closed before all bytes came. EINTR and EAGAIN only lead
        // back to the wait.
        if (done == 0 || (done < 0 && errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        if (done > 0) {
            data += done;
            size -= static_cast<std::size_t>(done);
        }
    }
    return true;
}

bool SendAll(int fd, QByteArray bytes, HandoverDeadline deadline) {
    return Transfer(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), true, deadline);
}

QByteArray Number(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    // The most significant byte goes first, whatever the machine's own order: 300 becomes 0, 0, 1,
    // 44.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xffU);
    }
    return bytes;
}

std::optional<std::uint32_t> ReadNumber(int fd, HandoverDeadline deadline) {
    unsigned char bytes[4];
    if (!Transfer(fd, reinterpret_cast<char*>(bytes), 4, false, deadline)) {
        return std::nullopt;
    }
    return (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) |
           (std::uint32_t{bytes[2]} << 8U) | std::uint32_t{bytes[3]};
}

bool SameUser(int client) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

HandoverListener::HandoverListener(std::string path, Answer answer)
    : Path(std::move(path)), Respond(std::move(answer)) {
    sockaddr_un address{};
    if (!AddressOf(Path, address)) {
        Reason = "the socket path '" + Path + "' is too long";
        return;
    }
    Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) {
        Reason = "cannot make a socket: " + SystemError();
        return;
    }
    ::unlink(Path.c_str()); // one an owner killed before its end left behind
    // The socket file takes its permissions at bind, so the mask denies group and others
    // beforehand. It belongs to the whole process and is therefore put back at once.
    const mode_t before = ::umask(0077);
    const bool bound =
        ::bind(Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(before);
    if (!bound || ::listen(Socket, 16) != 0 || ::pipe2(Wake, O_CLOEXEC) != 0) {
        // The text is built before close, which could overwrite errno.
        Reason = "cannot listen at '" + Path + "': " + SystemError();
        ::close(std::exchange(Socket, -1));
        return;
    }
    // Serve reads Socket and Wake without a lock, so the thread starts only when both are set.
    Thread = std::thread([this] { Serve(); });
}

HandoverListener::~HandoverListener() {
    if (Thread.joinable()) {
        const char byte = 1;
        (void)!::write(Wake[1], &byte, 1);
        // Serve still uses the descriptors, so they are closed only after the join, which also
        // waits for a client being answered.
        Thread.join();
    }
    for (int& fd : Wake) {
        if (fd >= 0) {
            ::close(std::exchange(fd, -1));
        }
    }
    if (Socket >= 0) {
        ::close(std::exchange(Socket, -1));
        ::unlink(Path.c_str());
    }
}

void HandoverListener::Serve() {
    for (;;) {
        pollfd entries[2] = {{Socket, POLLIN, 0}, {Wake[0], POLLIN, 0}};
        // An interrupted poll leaves both revents at their initial 0, so the loop simply polls
        // again.
        if (::poll(entries, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        // The pipe is looked at before the socket, so ending wins over clients still in the
        // backlog.
        if (entries[1].revents != 0) {
            return;
        }
        if ((entries[0].revents & POLLIN) == 0) {
            continue;
        }
        const int client = ::accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client >= 0) {
            AnswerClient(client);
            ::close(client);
        }
    }
}

// Each early return lets Serve close the connection without a reply, which the sender reports as
// NoAnswer.
void HandoverListener::AnswerClient(int client) {
    if (!SameUser(client)) {
        return;
    }
    const HandoverDeadline deadline = steady_clock::now() + ClientLimit;
    const std::optional<std::uint32_t> size = ReadNumber(client, deadline);
    // Checked before the buffer is made, as four bytes can announce almost 4 GiB.
    if (!size || *size > LargestRequest) {
        return;
    }
    QByteArray bytes(static_cast<qsizetype>(*size), '\0');
    if (!Transfer(client, bytes.data(), *size, false, deadline)) {
        return;
    }
    const std::optional<Handover> handover = DecodeHandover(bytes);
    if (!handover) {
        return;
    }
    // No limit applies to the callback here, and later clients wait while it runs.
    const HandoverAnswer answer = Respond(*handover);
    SendAll(client, Number(static_cast<std::uint32_t>(answer)), deadline);
}

HandoverSent SendHandoverToSocket(const std::string& path, const Handover& handover,
                                  HandoverDeadline deadline) {
    HandoverSent sent;
    sockaddr_un address{};
    if (!AddressOf(path, address)) {
        // No listener can be bound to such a path either, so the default NoOwner stands.
        return sent;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        sent.Problem = "cannot make a socket: " + SystemError();
        return sent;
    }
    // A local connect does not wait: it is taken into the listener's backlog or refused.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return sent; // no socket there, or one that nobody listens at any more
    }
    const QByteArray request = EncodeHandover(handover);
    const bool asked =
        SendAll(fd, Number(static_cast<std::uint32_t>(request.size())) + request, deadline);
    const std::uint32_t answer = asked ? ReadNumber(fd, deadline).value_or(NoNumber) : NoNumber;
    ::close(fd);
    // Late must stay the highest answer: 0 to 4 are cast below, and anything above, NoNumber
    // included, counts as no answer.
    if (answer > static_cast<std::uint32_t>(HandoverAnswer::Late)) {
        sent.What = HandoverSent::Result::NoAnswer;
        sent.Problem = "no answer at '" + path + "'";
        return sent;
    }
    sent.What = HandoverSent::Result::Answered;
    sent.Answer = static_cast<HandoverAnswer>(answer);
    return sent;
}
