#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The log of an unattended run on a stream (stderr): whole lines, and where the stream is a
// terminal, one status line below them that is redrawn in place, as rsync and pv draw their
// progress. A file, a pipe (cron, the journal) or TERM=dumb get the lines alone, never a
// carriage return.
class TerminalStatus final {
public:
    // `fd` is written, never closed; `term` is TERM's value, nullptr when it is not set.
    TerminalStatus(int fd, const char* term);
    ~TerminalStatus();
    TerminalStatus(const TerminalStatus&) = delete;
    TerminalStatus& operator=(const TerminalStatus&) = delete;

    // The characters a status line may have: the terminal's width less its last column, where
    // the cursor would wrap. 0 where no status line is drawn.
    std::int32_t Width() const;
    // Draws `line` over the status line shown, cut to Width(); nothing where none is drawn.
    void ShowStatus(const QString& line);
    // A line of its own; a status line shown makes room for it and is drawn again by the next
    // ShowStatus.
    void WriteLine(const QString& line);

private:
    void Write(const QByteArray& bytes) const;

    int Fd;
    bool Redraws;
    qsizetype Shown = 0; // the characters of the status line on the terminal now
};
