#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QueueModel;
class RunTally;

// What is left of the whole queue while a file is copied: the current file and the entries this
// run will still try (those that failed in it are not), their bytes, and how long that takes at
// the run's mean speed.
struct QueueFigures {
    std::int32_t Files = 0; // the current file included
    std::int64_t Bytes = 0; // what is left of the current file, and the entries of known size
    std::int32_t UnknownFiles = 0;           // entries whose size is not known, not in Bytes
    std::int32_t Failed = 0;                 // files of this run that failed and wait at the end
    std::optional<std::int64_t> SecondsLeft; // none before the run has a mean speed
    // Of the bytes of the queue, done and left, the part done: the files this run completed and
    // the current file as far as it is. The launcher's progress.
    double Done = 0;
};

// The file being copied: how far it is, of how much.
struct CurrentProgress {
    std::int64_t Position = 0;
    std::int64_t Total = 0;
};

// `current` is none when no file is being copied.
QueueFigures WholeQueue(const QueueModel& queue, std::optional<CurrentProgress> current,
                        const RunTally& run);

// "в очереди: 37 файлов, 42188Мб, осталось 1:23:10, и 2 файла неизвестного размера", the time
// left out while it is not known, the unknown ones when there are none; and how many failed.
QString WholeQueueText(const QueueFigures& figures);

// What a run did: "Скопировано 40 файлов, 46694Мб за 1:31:02", and how many failed.
QString RunSummaryText(const RunTally& run);
