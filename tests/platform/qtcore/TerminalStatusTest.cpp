#include "platform/qtcore/TerminalStatus.h"

#include "support/QtSuites.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <fcntl.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal of `columns` columns in raw mode, so that what is written to its terminal end
// comes out of the other end byte for byte (no line break turned into "\r\n").
struct PseudoTerminal {
    explicit PseudoTerminal(unsigned short columns) {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = 24;
        termios mode{};
        cfmakeraw(&mode);
        if (::openpty(&Master, &Terminal, nullptr, &mode, &size) != 0) {
            Master = Terminal = -1;
        }
    }
    ~PseudoTerminal() {
        ::close(Master);
        ::close(Terminal);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Everything written so far.
    QByteArray Written() const {
        QByteArray bytes;
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = ::read(Master, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, got);
        }
        return bytes;
    }

    int Master = -1;
    int Terminal = -1;
};

// What a run writes: two status lines, a file's line, another status line, and its end.
void WriteARun(int fd, const char* term) {
    TerminalStatus status(fd, term);
    status.ShowStatus(QStringLiteral("a.bin  50%"));
    status.ShowStatus(QStringLiteral("a.bin  5%"));
    status.WriteLine(QStringLiteral("Файл скачан: /t/a.bin"));
    status.ShowStatus(QStringLiteral("b.bin  1%"));
}

} // namespace

class TerminalStatusTest final : public QObject {
    Q_OBJECT

private slots:
    // On a terminal the status line is drawn over itself, spaces over what a longer one left;
    // a line of its own clears what it shows first, and the end leaves the last one in place.
    void RedrawsTheStatusLineOnATerminal() {
        PseudoTerminal terminal(80);
        QVERIFY(terminal.Master >= 0);
        WriteARun(terminal.Terminal, "xterm-256color");
        QCOMPARE(terminal.Written(), QByteArray("\ra.bin  50%"
                                                "\ra.bin  5% "
                                                "\r         \r") +
                                         QStringLiteral("Файл скачан: /t/a.bin\n").toUtf8() +
                                         "\rb.bin  1%\n");
    }

    // A file, a pipe or a terminal that cannot take a carriage return get the lines alone.
    void OnlyWholeLinesElsewhere_data() {
        QTest::addColumn<QString>("output");
        QTest::newRow("a file") << "file";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("TERM=dumb") << "dumb";
    }
    void OnlyWholeLinesElsewhere() {
        QFETCH(QString, output);
        TempDir dir;
        const std::string log = dir.File("netcarry.log");
        QByteArray written;
        if (output == "file") {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(TerminalStatus(fd, "xterm").Width(), 0);
            WriteARun(fd, "xterm");
            ::close(fd);
            QFile file(QString::fromStdString(log));
            QVERIFY(file.open(QIODevice::ReadOnly));
            written = file.readAll();
        } else if (output == "pipe") {
            int ends[2];
            QVERIFY(::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0);
            WriteARun(ends[1], "xterm");
            ::close(ends[1]);
            char buffer[4096];
            for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
                written.append(buffer, got);
            }
            ::close(ends[0]);
        } else {
            PseudoTerminal terminal(80);
            QCOMPARE(TerminalStatus(terminal.Terminal, "dumb").Width(), 0);
            WriteARun(terminal.Terminal, "dumb");
            written = terminal.Written();
        }
        QCOMPARE(written, QStringLiteral("Файл скачан: /t/a.bin\n").toUtf8());
    }

    // The status line keeps off the terminal's last column, where the cursor would wrap to a
    // line of its own and every redraw would leave one behind.
    void KeepsWithinTheWidth() {
        PseudoTerminal terminal(20);
        TerminalStatus status(terminal.Terminal, nullptr);
        QCOMPARE(status.Width(), 19);
        status.ShowStatus(QString(30, QLatin1Char('x')));
        QCOMPARE(terminal.Written(), '\r' + QByteArray(19, 'x'));
    }
};

NETCARRY_QT_SUITE(TerminalStatusTest);
#include "TerminalStatusTest.moc"
