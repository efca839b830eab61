/*
 * Starts the built tool as a separate process for each command and collects its exit code and both
 * outputs. Ok adds the expectation of success to Run, which puts the store's path before the
 * arguments and leaves the process to RunRaw. Commands share nothing but the files on disk.
 */
#pragma once

#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct ToolRun {
    // Stays -1 for a run that did not exit normally.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs build/netcarry-reg on a store in a temporary folder.
class ToolTest : public ::testing::Test {
protected:
    ToolRun Run(const std::vector<std::string>& arguments, const std::string& input = "") const {
        QStringList args{"--file", QString::fromStdString(StorePath)};
        return RunRaw(args, arguments, input);
    }

    ToolRun RunRaw(
        QStringList args, const std::vector<std::string>& arguments, const std::string& input = "",
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const {
        for (const std::string& argument : arguments) {
            args << QString::fromStdString(argument);
        }
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(NETCARRY_REG_PATH, args);
        EXPECT_TRUE(tool.waitForStarted());
        tool.write(input.data(), qint64(input.size()));
        // Gives the tool its end of input; without it, a command reading "-" would wait for more.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(30000));
        return ToolRun{tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                       tool.readAllStandardOutput().toStdString(),
                       tool.readAllStandardError().toStdString()};
    }

    // Runs a command that must succeed and gives its output.
    std::string Ok(const std::vector<std::string>& arguments, const std::string& input = "") const {
        const ToolRun run = Run(arguments, input);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        return run.Out;
    }

    TempDir Dir;
    // Built from Dir, so it must be declared after it.
    std::string StorePath = Dir.File("registry.sqlite3");
};
