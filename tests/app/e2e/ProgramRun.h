#pragma once

#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The built netcarry and netcarry-reg run as processes, as a user or a cron job runs them, with
// their settings and queue in a throw-away XDG_CONFIG_HOME and the offscreen platform.
class ProgramRun : public ::testing::Test {
protected:
    ProgramRun();

    // Runs netcarry-reg with these arguments; it must succeed.
    void Reg(const QStringList& arguments);
    // netcarry-reg get, the data alone; empty when the value is missing.
    std::string RegGet(const std::string& key, const std::string& name);
    void SetSetting(const std::string& name, int value);
    // Stores the queue as entries 0, 1, ... of "File Queue".
    void StoreQueue(const std::vector<std::pair<std::string, std::string>>& sourceAndTarget);

    // Starts netcarry with these arguments; the test waits for it or stops it.
    void Start(const QStringList& arguments);
    // Waits for the end of the started program; false when it did not end in time (it is then
    // killed, so that a hang fails the test instead of blocking the run).
    bool WaitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Polls until the condition holds; false when the limit passes first.
    static bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

    // A file of `size` bytes that no two offsets of the same byte pattern would pass for.
    std::string MakeSource(const std::string& name, std::size_t size) const;
    // The same bytes at `path`, wherever it is.
    static void WriteSourceBytes(const std::string& path, std::size_t size);
    static std::string Contents(const std::string& path);
    static std::int64_t SizeOf(const std::string& path);

    TempDir Dir;
    QProcessEnvironment Environment;
    QProcess Program;
    std::string WorkingDirectory; // where the program starts; Dir when empty
    int ExitCode = -1;
    std::string Err;
};

inline const std::string QueueKey = "\\Software\\Quellvane\\Netcarry\\File Queue";
inline const std::string SettingsKey = "\\Software\\Quellvane\\Netcarry";
