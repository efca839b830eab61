// Times the whole queue's figures, which the tick works out once a second on the UI thread, for a
// queue of 100,000 entries: without failed files, and with a hundred failed in the run.
#include "control/QueueFigures.h"
#include "control/RunTally.h"
#include "queue/QueueModel.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int QueueLength = 100000;
constexpr int Rounds = 20;

double MillisecondsPerTick(const QueueModel& queue, const RunTally& run) {
    std::int64_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < Rounds; ++round) {
        sink += WholeQueue(queue, CurrentProgress{round, 1000}, run).Bytes;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return sink != 0 ? ms / Rounds : 0.0;
}

} // namespace

int main() {
    QueueModel queue;
    for (int n = 0; n < QueueLength; ++n) {
        const QByteArray name = "/film-" + QByteArray::number(n) + ".mkv";
        queue.Add(QueueEntry::Of("/mnt/server/share/Видео/сериал" + name, "700Мб",
                                 "/home/user/Загрузки" + name, 734003200));
    }
    RunTally run;
    std::printf("%-60s %9.2f ms\n", "whole queue figures, 100,000 entries, none failed",
                MillisecondsPerTick(queue, run));
    for (int n = 0; n < 100; ++n) {
        run.FileFailed({queue.At(n).InFile, queue.At(n).OutFile, "источник не открылся"});
    }
    std::printf("%-60s %9.2f ms\n", "whole queue figures, 100,000 entries, 100 failed",
                MillisecondsPerTick(queue, run));
    return 0;
}
