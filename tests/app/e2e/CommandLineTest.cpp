// What the command line does before and without any window.
#include "ProgramRun.h"

using namespace std::chrono_literals;

namespace {

class CommandLineTest : public ProgramRun {
protected:
    void RunWithoutDisplay(const QStringList& arguments) {
        Environment.remove("QT_QPA_PLATFORM");
        Environment.remove("DISPLAY");
        Environment.remove("WAYLAND_DISPLAY");
        Start(arguments);
        ASSERT_TRUE(WaitForEnd(30s));
    }
};

TEST_F(CommandLineTest, HelpAndVersionPrintAndEndBeforeAnyWindow) {
    struct Case {
        QStringList Arguments;
        std::string Expected;
    };
    for (const Case& c : {Case{{"--help"}, "Usage: netcarry"}, Case{{"--version"}, "netcarry "},
                          Case{{"file.avi", "--help"}, "-continue"}}) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        RunWithoutDisplay(c.Arguments); // no display needed, no window shown
        EXPECT_EQ(ExitCode, 0);
        EXPECT_NE(Program.readAllStandardOutput().toStdString().find(c.Expected),
                  std::string::npos);
        EXPECT_EQ(Err, "");
    }
}

TEST_F(CommandLineTest, TheVersionIsTheProjects) {
    Start({"--version"});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(Program.readAllStandardOutput().toStdString(),
              std::string("netcarry ") + NETCARRY_VERSION + "\n");
}

TEST_F(CommandLineTest, OtherModesNeedADisplay) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"film.avi"}, QStringList{"/continue"}, QStringList{"-x"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        RunWithoutDisplay(arguments);
        EXPECT_EQ(ExitCode, 1);
        EXPECT_NE(Err.find("no display"), std::string::npos) << Err;
    }
}

TEST_F(CommandLineTest, OnTheOffscreenPlatformBoxesGoToStderr) {
    // The save dialog for a file on the command line cannot be answered there: it is cancelled,
    // which ends the program, and nothing is queued.
    Start({MakeSource("film.avi", 10).c_str()});
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 0);
    EXPECT_NE(Err.find("\"Сохранить файл\" needs a display"), std::string::npos) << Err;
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), "");
}

TEST_F(CommandLineTest, AStoreErrorIsWrittenToStderr) {
    Reg({"set", QString::fromStdString(SettingsKey), "ResumeTime", "REG_SZ", "10"});
    Start({"-continue"});
    // The start-up stops at the value and the window stays up, idle, until it is closed.
    std::string err;
    EXPECT_TRUE(WaitUntil(
        [&] {
            Program.waitForReadyRead(20);
            err += Program.readAllStandardError().toStdString();
            return err.find("ResumeTime") != std::string::npos;
        },
        30s))
        << err;
    Program.terminate();
    ASSERT_TRUE(WaitForEnd(30s));
    EXPECT_EQ(ExitCode, 0);
}

} // namespace
