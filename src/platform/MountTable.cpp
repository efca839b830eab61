#include "platform/MountTable.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr const char* OwnTable = "/proc/self/mountinfo";

// From the descriptor's position to its end; empty when a read fails.
std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {};
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, std::size_t(got));
    }
}

std::string ReadFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text = ReadToEnd(fd);
    ::close(fd);
    return text;
}

// The table kept open with its last text. Made once and never destroyed: a job that was let go
// may still ask while the process ends.
struct KeptTable {
    std::mutex Lock;
    int Fd = -1;
    bool Read = false;
    std::string Text;
};

KeptTable& Kept() {
    static auto* kept = new KeptTable;
    return *kept;
}

// Whether the table changed since the last poll; a poll that fails counts as a change.
bool Changed(int fd) {
    pollfd table{fd, POLLPRI, 0};
    int ready = 0;
    do {
        ready = ::poll(&table, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready != 0 && (ready < 0 || (table.revents & (POLLPRI | POLLERR)) != 0);
}

} // namespace

std::string MountTableText(const char* table) {
    if (std::strcmp(table, OwnTable) != 0) {
        return ReadFile(table);
    }
    KeptTable& kept = Kept();
    const std::lock_guard hold(kept.Lock);
    if (kept.Fd < 0) {
        kept.Fd = ::open(OwnTable, O_RDONLY | O_CLOEXEC);
        if (kept.Fd < 0) {
            return {};
        }
    }
    // Polled before it is read: a change while it is read is reported by the next poll.
    if (Changed(kept.Fd) || !kept.Read) {
        if (::lseek(kept.Fd, 0, SEEK_SET) != 0) {
            return ReadFile(table);
        }
        kept.Text = ReadToEnd(kept.Fd);
        kept.Read = !kept.Text.empty();
    }
    return kept.Text;
}
