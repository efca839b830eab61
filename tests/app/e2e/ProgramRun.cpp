/*
 * Runs the program and its registry tool as child processes inside a temporary folder. The
 * constructor builds one environment that both get, so what a test stores through the tool is what
 * the program then loads. Start launches the program, and WaitForEnd must follow before ExitCode
 * and Err are read, because it fills them.
 */
#include "ProgramRun.h"

#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <iterator>

ProgramRun::ProgramRun() : Environment(QProcessEnvironment::systemEnvironment()) {
    std::filesystem::create_directory(Dir.Path() / "config");
    Environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder of its own; without one it says so on stderr.
    std::filesystem::create_directory(Dir.Path() / "runtime");
    std::filesystem::permissions(Dir.Path() / "runtime", std::filesystem::perms::owner_all);
    Environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Dir.File("runtime")));
}

// A failed ASSERT returns only from this helper; the calling test goes on, already marked as
// failed.
void ProgramRun::Reg(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(Environment);
    tool.start(NETCARRY_REG_PATH, arguments);
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

std::string ProgramRun::RegGet(const std::string& key, const std::string& name) {
    QProcess tool;
    tool.setProcessEnvironment(Environment);
    tool.start(NETCARRY_REG_PATH,
               {"get", QString::fromStdString(key), QString::fromStdString(name)});
    EXPECT_TRUE(tool.waitForFinished(30000));
    // A failed get and an empty value both come back as "", which lets tests check that an entry
    // is gone. Trimming also drops blanks at the data's own ends.
    return tool.exitCode() == 0 ? tool.readAllStandardOutput().trimmed().toStdString() : "";
}

void ProgramRun::SetSetting(const std::string& name, int value) {
    Reg({"set", QString::fromStdString(SettingsKey), QString::fromStdString(name), "REG_DWORD",
         QString::number(value)});
}

void ProgramRun::StoreQueue(const std::vector<std::pair<std::string, std::string>>& entries) {
    const QString key = QString::fromStdString(QueueKey);
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const QString index = QString::number(n);
        const auto& [source, target] = entries[n];
        Reg({"set", key, "InFile" + index, "REG_SZ", QString::fromStdString(source)});
        Reg({"set", key, "OutFile" + index, "REG_SZ", QString::fromStdString(target)});
        Reg({"set", key, "SizeFile" + index, "REG_SZ", "?"});
    }
}

void ProgramRun::Start(const QStringList& arguments) {
    // The child takes its environment at start, so later changes to Environment reach only the
    // next run.
    Program.setProcessEnvironment(Environment);
    Program.setWorkingDirectory(
        QString::fromStdString(WorkingDirectory.empty() ? Dir.Path().string() : WorkingDirectory));
    Program.start(NETCARRY_PATH, arguments);
    ASSERT_TRUE(Program.waitForStarted(30000));
}

bool ProgramRun::WaitForEnd(std::chrono::milliseconds limit) {
    const bool ended = Program.waitForFinished(static_cast<int>(limit.count()));
    if (!ended) {
        Program.kill();
        Program.waitForFinished(10000);
    }
    // A program ended by a signal it does not handle gives -1, as does one killed above.
    ExitCode = Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1;
    // Reading empties the buffer, so Err gets only what came since an earlier read.
    Err = Program.readAllStandardError().toStdString();
    return ended;
}

bool ProgramRun::WaitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QThread::msleep(20); // a poll of the file system, not a wait for the program's time
    }
    return true;
}

std::string ProgramRun::MakeSource(const std::string& name, std::size_t size) const {
    const std::string path = Dir.File(name);
    WriteSourceBytes(path, size);
    return path;
}

void ProgramRun::WriteSourceBytes(const std::string& path, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // i * 131 alone would repeat every 253 bytes; i / 4093 shifts the pattern by one more at
        // each 4093 bytes. Offset 1 gives 131, offset 2 gives 262 % 253 = 9, and offset 4093 gives
        // 77 rather than 76.
        bytes[i] = static_cast<char>((i * 131 + i / 4093) % 253);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ProgramRun::Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::int64_t ProgramRun::SizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // -1 keeps a missing file apart from an empty one, and below any size a poll waits for.
    return error ? -1 : static_cast<std::int64_t>(size);
}
