// An unattended "-continue" shows its progress as rsync and pv do where its stderr is a
// terminal: one status line redrawn in place, and a line of its own for each file done. A log
// file, a pipe or TERM=dumb get the lines alone, never a carriage return.
#include "ProgramRun.h"

#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

enum class Output { Terminal, DumbTerminal, Pipe };

struct ProgressRun {
    const char* Name;
    Output Stderr;
};

void PrintTo(const ProgressRun& run, std::ostream* out) {
    *out << run.Name;
}

class TerminalProgressTest : public ProgramRun, public testing::WithParamInterface<ProgressRun> {
protected:
    // Runs "-continue" with its stderr on a pseudo-terminal that `script` makes, with TERM as
    // given; what the terminal showed comes back as Err.
    void RunOnTerminal(const char* term) {
        Environment.insert("TERM", term);
        Program.setProcessEnvironment(Environment);
        Program.setWorkingDirectory(QString::fromStdString(Dir.Path().string()));
        Program.setStandardInputFile(QProcess::nullDevice());
        Program.start("script",
                      {"--quiet", "--return", "--flush", "--command",
                       QStringLiteral("exec '%1' -continue").arg(NETCARRY_PATH), "/dev/null"});
        ASSERT_TRUE(Program.waitForStarted(30000));
        ASSERT_TRUE(WaitForEnd(60s)) << "the run waited to be killed";
        Err = Program.readAllStandardOutput().toStdString();
    }
};

TEST_P(TerminalProgressTest, ShowsProgressOnlyOnATerminal) {
    const ProgressRun& run = GetParam();
    SetSetting("AutoCloseWindow", 0);
    // Slow enough for a few ticks of the status line: 250000 bytes at 100 KB/s.
    SetSetting("SpeedLimit", 102400);
    const std::string first = MakeSource("first.bin", 250000);
    const std::string second = MakeSource("second.bin", 1000);
    StoreQueue({{first, Dir.File("copy-first.bin")}, {second, Dir.File("copy-second.bin")}});

    switch (run.Stderr) {
    case Output::Terminal:
        RunOnTerminal("xterm-256color");
        break;
    case Output::DumbTerminal:
        RunOnTerminal("dumb");
        break;
    case Output::Pipe:
        Start({"-continue"});
        ASSERT_TRUE(WaitForEnd(60s)) << "the run waited to be killed";
        break;
    }
    EXPECT_EQ(ExitCode, 0) << Err;
    // The terminal turns each line break into "\r\n"; any other carriage return draws over a
    // status line.
    const QString shown = QString::fromStdString(Err).replace("\r\n", "\n");
    for (const std::string& file : {Dir.File("copy-first.bin"), Dir.File("copy-second.bin")}) {
        EXPECT_TRUE(shown.contains("Netcarry: Файл скачан: " + QString::fromStdString(file) + "\n"))
            << Err;
    }
    EXPECT_TRUE(shown.contains("Netcarry: Все файлы скачаны\n")) << Err;
    const QRegularExpression statusLine(
        QStringLiteral("\\rfirst\\.bin  \\d+(б|Кб) из 244Кб  \\d+%  \\d+(б|Кб)/с  .*в очереди 1"));
    if (run.Stderr == Output::Terminal) {
        EXPECT_TRUE(statusLine.match(shown).hasMatch()) << Err;
        // Each line of its own starts where a status line was cleared, never behind one.
        EXPECT_FALSE(shown.contains(QRegularExpression("\\d+%[^\\r\\n]*Netcarry:"))) << Err;
    } else {
        EXPECT_FALSE(shown.contains('\r')) << Err;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, TerminalProgressTest,
                         testing::Values(ProgressRun{"Terminal", Output::Terminal},
                                         ProgressRun{"DumbTerminal", Output::DumbTerminal},
                                         ProgressRun{"Pipe", Output::Pipe}),
                         [](const testing::TestParamInfo<ProgressRun>& info) {
                             return info.param.Name;
                         });

} // namespace
