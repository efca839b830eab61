#include "platform/qtcore/TerminalStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::int32_t DefaultColumns = 80;

// The columns of the terminal: its own size, else COLUMNS, else 80 (a pseudo-terminal that
// nobody sized says 0).
std::int32_t Columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000) {
            return static_cast<std::int32_t>(value);
        }
    }
    return DefaultColumns;
}

} // namespace

TerminalStatus::TerminalStatus(int fd, const char* term)
    : Fd(fd), Redraws(::isatty(fd) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0)) {}

// A status line left on the terminal (the run was stopped) keeps its place: the shell's prompt
// comes below it.
TerminalStatus::~TerminalStatus() {
    if (Shown > 0) {
        Write("\n");
    }
}

std::int32_t TerminalStatus::Width() const {
    return Redraws ? Columns(Fd) - 1 : 0;
}

void TerminalStatus::ShowStatus(const QString& line) {
    const std::int32_t width = Width();
    if (width <= 0) {
        return;
    }
    const QString text = line.left(width);
    // Spaces over what is left of a longer line before it.
    const QString rest(std::max<qsizetype>(Shown - text.size(), 0), QLatin1Char(' '));
    Write('\r' + (text + rest).toLocal8Bit());
    Shown = text.size();
}

void TerminalStatus::WriteLine(const QString& line) {
    QByteArray bytes;
    if (Shown > 0) {
        bytes = '\r' + QByteArray(Shown, ' ') + '\r';
        Shown = 0;
    }
    Write(bytes + line.toLocal8Bit() + '\n');
}

void TerminalStatus::Write(const QByteArray& bytes) const {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(Fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // a log that cannot be written loses the line, not the run
        }
        data += written;
        left -= written;
    }
}
