#pragma once

#include "support/TempDir.h"
#include "transfer/Downloadthread.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The window's part in a job's life, as the tests see it: what each notification found in the
// job, and a hook per notification for what the test does at that moment on the UI thread.
class RecordingForm final : public TransferForm {
public:
    struct JobStart {
        std::string SourceName;
        std::string TargetName;
        std::int64_t TotalSize;
        std::int64_t Position;
    };

    std::vector<JobStart> Starts;
    std::vector<std::int64_t> Progress; // Position after each block
    std::vector<TransferOutcome> Finishes;
    std::function<void(TDownloadThread&)> OnStarted;
    std::function<void(TDownloadThread&)> OnProgress;
    std::function<void()> OnFinished;

    void TransferStarted(TDownloadThread& job) override {
        const TransferSample counters = job.Sample();
        Starts.push_back({job.SourceName, job.TargetName, counters.TotalSize, counters.Position});
        if (OnStarted) {
            OnStarted(job);
        }
    }
    void TransferProgress(TDownloadThread& job) override {
        Progress.push_back(job.Sample().Position);
        if (OnProgress) {
            OnProgress(job);
        }
    }
    void TransferFinished(TransferOutcome outcome) override {
        Finishes.push_back(outcome);
        if (OnFinished) {
            OnFinished();
        }
    }

    // The sizes of the blocks written, from the positions reported.
    std::vector<std::int64_t> BlockSizes() const {
        std::vector<std::int64_t> sizes;
        std::int64_t previous = Starts.empty() ? 0 : Starts.front().Position;
        for (const std::int64_t position : Progress) {
            sizes.push_back(position - previous);
            previous = position;
        }
        return sizes;
    }
};

// A clock for pacing tests: each block's two readings lie ElapsedMs apart, and sleeps are only
// recorded. It runs on the worker; the test reads it after the job has ended.
class ScriptedClock final : public TimeSource {
public:
    std::int64_t ElapsedMs = 0;
    std::vector<std::int64_t> Sleeps;
    int Readings = 0;
    std::function<void()> OnSleep;

    std::int64_t NowMs() override {
        const bool second = Readings++ % 2 == 1;
        const std::int64_t now = Time + (second ? ElapsedMs : 0);
        if (second) {
            Time += 1000;
        }
        return now;
    }
    void SleepMs(std::int64_t milliseconds) override {
        Sleeps.push_back(milliseconds);
        if (OnSleep) {
            OnSleep();
        }
    }

private:
    std::int64_t Time = 1000000;
};

// Files and job runs in a fresh temporary folder. Jobs hold their worker in every progress
// notification, so that a test sees each block and acts between two blocks.
class TransferTest : public testing::Test {
protected:
    TempDir Dir;
    RecordingForm Form;
    JobOptions Options{.Verify = false, .WaitForProgress = true};

    std::string Source() const { return Dir.File("source.bin"); }
    std::string Target() const { return Dir.File("target.bin"); }

    // Bytes that differ from one offset to the next and between the two kinds of file.
    static std::vector<char> Pattern(std::int64_t size, int seed) {
        std::vector<char> bytes(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * (7 + 6 * seed) + 3 + seed) % 251);
        }
        return bytes;
    }
    static void WriteFile(const std::string& path, const std::vector<char>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<char> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Creates the job the way the window does, and waits for its end as a stop does.
    TransferOutcome Run(std::int32_t blockSize = DefaultBlockSize, std::int32_t speedLimit = 0,
                        std::int32_t compensation = 5, TimeSource& clock = SystemClock()) {
        auto job = TDownloadThread::Create(Source(), Target(), blockSize, speedLimit, compensation,
                                           Form, clock, Options);
        return Finish(job);
    }
    TransferOutcome Finish(const std::shared_ptr<TDownloadThread>& job) {
        const auto outcome = static_cast<TransferOutcome>(job->WaitFor());
        EXPECT_EQ(Form.Finishes, std::vector<TransferOutcome>{outcome})
            << "the window hears of the outcome exactly once";
        return outcome;
    }
};
