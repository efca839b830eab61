// An unattended "-continue" that cannot go on by itself ends, with an exit status that says
// whether anything is left to do, and its log names the file and the reason.
#include "ProgramRun.h"

using namespace std::chrono_literals;

namespace {

struct UnattendedEnd {
    const char* Name;
    const char* Source; // made with 1000 bytes; "" for one that is missing
    const char* Target; // under the test's folder unless absolute
    int ExitCode;
    const char* Logged; // a part of stderr; %s stands for the source's path
    // Neither draws anywhere: a box there would wait for a click nobody can give.
    const char* Platform = "offscreen";
};

void PrintTo(const UnattendedEnd& run, std::ostream* out) {
    *out << run.Name;
}

class UnattendedEndTest : public ProgramRun, public testing::WithParamInterface<UnattendedEnd> {};

TEST_P(UnattendedEndTest, EndsWithItsStatus) {
    const UnattendedEnd& run = GetParam();
    SetSetting("AutoCloseWindow", 0);
    SetSetting("AutoResume", 0);
    Environment.insert("QT_QPA_PLATFORM", run.Platform);
    const std::string source =
        *run.Source != '\0' ? MakeSource(run.Source, 1000) : Dir.File("missing.bin");
    const std::string target = *run.Target == '/' ? run.Target : Dir.File(run.Target);
    StoreQueue({{source, target}});

    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s)) << "the run waited to be killed";
    EXPECT_EQ(ExitCode, run.ExitCode) << Err;
    std::string logged = run.Logged;
    if (const auto at = logged.find("%s"); at != std::string::npos) {
        logged.replace(at, 2, source);
    }
    EXPECT_NE(Err.find(logged), std::string::npos) << Err;
    // What is left to do stays at the head of the stored queue.
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), run.ExitCode == 0 ? "" : source);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnattendedEndTest,
    testing::Values(UnattendedEnd{"Done", "a.bin", "copy.bin", 0, "Все файлы скачаны"},
                    UnattendedEnd{"ReadError", "", "copy.bin", 1, "%s: No such file or directory"},
                    UnattendedEnd{"ReadErrorOnMinimal", "", "copy.bin", 1,
                                  "%s: No such file or directory", "minimal"},
                    UnattendedEnd{"WriteError", "a.bin", "/dev/full", 1,
                                  "Ошибка записи файла: /dev/full: No space left on device"}),
    [](const testing::TestParamInfo<UnattendedEnd>& info) { return info.param.Name; });

} // namespace

namespace {

class ShareBackTest : public ProgramRun {};

// A read error waits for its automatic resume, but the run goes on as soon as the source can be
// read again, long before the resume time is up.
TEST_F(ShareBackTest, ResumesSoonAfterTheSourceComesBack) {
    SetSetting("AutoResume", 1);
    SetSetting("ResumeTime", 600);
    const std::string source = Dir.File("late.bin");
    const std::string target = Dir.File("copy.bin");
    StoreQueue({{source, target}});
    Start({"-continue"});
    Program.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(WaitUntil(
        [&] {
            Program.waitForReadyRead(20);
            return QString::fromUtf8(Program.peek(4096)).contains("пауза 600 секунд");
        },
        30s))
        << "no read error was reported";
    MakeSource("late.bin", 300000);
    ASSERT_TRUE(WaitForEnd(30s)) << "the run waited out its resume time";
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
}

} // namespace

namespace {

class SkipFailedRunTest : public ProgramRun, public testing::WithParamInterface<bool> {};

// With SkipFailed a "-continue" copies what it can, names each file it could not on stderr with
// its reason, keeps those in the stored queue and ends with status 1, whether it ends as a queue
// done or by the automatic close.
TEST_P(SkipFailedRunTest, CopiesTheRestAndSaysWhatFailed) {
    SetSetting("AutoCloseWindow", GetParam() ? 1 : 0);
    SetSetting("SkipFailed", 1);
    const std::string first = MakeSource("a.bin", 1000);
    const std::string missing = Dir.File("missing.bin");
    const std::string last = MakeSource("c.bin", 2000);
    StoreQueue({{first, Dir.File("copy-a.bin")},
                {missing, Dir.File("copy-missing.bin")},
                {last, Dir.File("copy-c.bin")}});

    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s)) << "the run waited to be killed";
    EXPECT_EQ(ExitCode, 1) << Err;
    EXPECT_EQ(Contents(Dir.File("copy-a.bin")), Contents(first));
    EXPECT_EQ(Contents(Dir.File("copy-c.bin")), Contents(last));
    for (const std::string& said :
         {std::string("Скачаны не все файлы: с ошибкой 1 файл"),
          std::string("Скопировано 2 файла, 3000б за "),
          "Не скопирован: " + missing + ": источник не открылся: No such file or directory"}) {
        EXPECT_NE(Err.find(said), std::string::npos) << said << "\n" << Err;
    }
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), missing);
    EXPECT_EQ(RegGet(QueueKey, "FailedReason0"), "источник не открылся: No such file or directory");
    EXPECT_EQ(RegGet(QueueKey, "InFile1"), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, SkipFailedRunTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ClosingByItself" : "AsAQueueDone";
                         });

} // namespace
