// What the command line does before and without any window.
#include "ProgramRun.h"

#include <filesystem>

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

    // Runs with DISPLAY naming an X server that does not run, as a cron job that kept it does.
    void RunWithUnreachableDisplay(const QStringList& arguments) {
        Environment.remove("QT_QPA_PLATFORM");
        Environment.remove("WAYLAND_DISPLAY");
        Environment.insert("DISPLAY", UnusedDisplay);
        Start(arguments);
        ASSERT_TRUE(WaitForEnd(30s));
    }

    // Runs on the offscreen platform, as the other tests do.
    void Run(const QStringList& arguments) {
        Start(arguments);
        ASSERT_TRUE(WaitForEnd(30s));
    }

    // A display number no X server has: neither its socket nor its lock file exists.
    static QString FindUnusedDisplay() {
        for (int number = 4711;; ++number) {
            const std::string n = std::to_string(number);
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
                !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
                return QString::fromStdString(":" + n);
            }
        }
    }
    const QString UnusedDisplay = FindUnusedDisplay();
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
    for (const QStringList& arguments : {QStringList{}, QStringList{"film.avi"},
                                         QStringList{"/continue"}, QStringList{"-x", "film.avi"}}) {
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

// Nobody is there to close the idle window: the run ends after the message, and the value, the
// queue behind it and the file it names stay as they were.
TEST_F(CommandLineTest, AValueOfTheWrongTypeEndsAnUnattendedRunWithStatus1) {
    struct Case {
        std::string Key;
        const char* Name;
        const char* Type;
        const char* Data;
    };
    const std::string source = MakeSource("film.avi", 1000);
    const std::string target = Dir.File("film-copy.avi");
    for (const Case& c : {Case{SettingsKey, "ResumeTime", "REG_SZ", "10"},
                          Case{QueueKey, "InFile1", "REG_DWORD", "7"}}) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Dir.Path() / "config" / "netcarry");
        StoreQueue({{source, target}, {source, Dir.File("second-copy.avi")}});
        Reg({"set", QString::fromStdString(c.Key), c.Name, c.Type, c.Data});
        RunWithoutDisplay({"-continue"});
        EXPECT_EQ(ExitCode, 1) << Err;
        EXPECT_NE(Err.find(std::string("Invalid data type for '") + c.Name + "'"),
                  std::string::npos)
            << Err;
        EXPECT_EQ(RegGet(c.Key, c.Name), c.Data);
        EXPECT_EQ(RegGet(QueueKey, "InFile0"), source);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

TEST_F(CommandLineTest, ContinueWithAnUnreachableDisplayRunsUnattended) {
    SetSetting("AutoCloseWindow", 1);
    const std::string source = MakeSource("film.avi", 200 * 1024);
    const std::string target = Dir.File("film-copy.avi");
    StoreQueue({{source, target}});
    RunWithUnreachableDisplay({"-continue"});
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
    const std::string display = UnusedDisplay.toStdString();
    EXPECT_NE(Err.find("netcarry: no display (DISPLAY=" + display +
                       " cannot be reached); running unattended"),
              std::string::npos)
        << Err;
    // Qt's own account of the failed connection is passed on.
    EXPECT_NE(Err.find("could not connect to display " + display), std::string::npos) << Err;
}

TEST_F(CommandLineTest, OtherModesWithAnUnreachableDisplayEndWithStatus1) {
    const QString film = QString::fromStdString(MakeSource("film.avi", 10));
    for (const QStringList& arguments : {QStringList{}, QStringList{film}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        RunWithUnreachableDisplay(arguments);
        EXPECT_EQ(ExitCode, 1) << Err;
        EXPECT_NE(Err.find("no display (DISPLAY=" + UnusedDisplay.toStdString() +
                           " cannot be reached); only netcarry -continue runs without one"),
                  std::string::npos)
            << Err;
    }
}

TEST_F(CommandLineTest, MistypedSwitchesAreNamedAndAloneDoNothing) {
    SetSetting("AutoSave", 1);
    StoreQueue({{"/src/film.avi", "/copies/film.avi"}});
    struct Case {
        QString Argument;
        std::string Named;
    };
    for (const Case& c :
         {Case{"--bogus", "'--bogus'"}, Case{"--continue", "'--continue'"}, Case{"-h", "'-h'"},
          Case{"-version", "'-version'"}, Case{"-continue\n", "'-continue\\n'"}}) {
        SCOPED_TRACE(c.Argument.toStdString());
        Run({c.Argument});
        EXPECT_EQ(ExitCode, 1) << Err;
        EXPECT_NE(Err.find("netcarry: unknown option " + c.Named + ", ignored"), std::string::npos)
            << Err;
        EXPECT_NE(Err.find("netcarry: no file to copy; nothing done"), std::string::npos) << Err;
        EXPECT_EQ(RegGet(QueueKey, "InFile0"), "/src/film.avi") << "the stored queue stays";
    }
}

TEST_F(CommandLineTest, ASwitchBesideContinueIsNamedAndTheQueueRuns) {
    SetSetting("AutoCloseWindow", 1);
    const std::string source = MakeSource("film.avi", 1000);
    const std::string target = Dir.File("film-copy.avi");
    StoreQueue({{source, target}});
    Run({"-continue", "--bogus"});
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_NE(Err.find("netcarry: unknown option '--bogus', ignored"), std::string::npos) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
}

TEST_F(CommandLineTest, QtsOwnOptionsAreNotNamed) {
    Run({"-continue", "-platform", "offscreen", "-style", "fusion"});
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_EQ(Err.find("unknown option"), std::string::npos) << Err;
}

TEST_F(CommandLineTest, APlatformSwitchWithoutAPlatformIsAUsageError) {
    for (const QStringList& arguments :
         {QStringList{"-continue", "-platform"}, QStringList{"-platform", "-continue"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Run(arguments);
        EXPECT_EQ(ExitCode, 1) << Err; // an end of its own, not an abort
        EXPECT_NE(Err.find("netcarry: -platform needs the name of a platform"), std::string::npos)
            << Err;
    }
}

TEST_F(CommandLineTest, AnUnattendedLogHoldsNoQtNoise) {
    Environment.remove("XDG_RUNTIME_DIR"); // as under cron
    SetSetting("AutoCloseWindow", 1);
    const std::string source = MakeSource("film.avi", 100 * 1024);
    StoreQueue({{source, Dir.File("film-copy.avi")}});
    Run({"-continue"});
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_EQ(Err,
              "Netcarry: Файл скачан: " + Dir.File("film-copy.avi") +
                  "\nNetcarry: Все файлы скачаны\nNetcarry: Скопирован 1 файл, 100Кб за 00:00\n");

    // The program's own lines stay.
    Run({QString::fromStdString(source)});
    EXPECT_EQ(Err, "Netcarry: the window \"Сохранить файл\" needs a display; cancelled\n");
}

} // namespace
