/*
 * Works out what is left of a queue run and words it for the user in Russian. WholeQueue joins the
 * queue's entries, the file being copied and the run's tally into one set of figures, which
 * WholeQueueText turns into text; RunSummaryText words the tally alone. Nothing is kept between
 * calls.
 */
#include "control/QueueFigures.h"

#include "control/RunTally.h"
#include "format/CountText.h"
#include "format/SizeTimeText.h"
#include "queue/QueueModel.h"

#include <algorithm>
#include <limits>

namespace {

// Clamped before the cast to 32 bits: a negative time shows as 0 and an overlong one as the
// largest value, not as a wrapped number.
QString TimeText(std::int64_t seconds) {
    return FormatTime(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::int32_t>::max())));
}

} // namespace

QueueFigures WholeQueue(const QueueModel& queue, std::optional<CurrentProgress> current,
                        const RunTally& run) {
    QueueFigures figures;
    // Starts from the full sizes of completed files, not the bytes moved, so a file resumed
    // halfway counts whole, as the current file's position does below.
    std::int64_t done = run.BytesCompleted();
    if (current) {
        figures.Files = 1;
        figures.Bytes = std::max<std::int64_t>(current->Total - current->Position, 0);
        done += std::max<std::int64_t>(current->Position, 0);
    }
    // Once a second over the whole queue: a run without failures takes the model's sums, one
    // with failures looks each entry up.
    if (run.Failed().empty()) {
        figures.Files += queue.Count();
        figures.UnknownFiles += queue.UnknownSizes();
        figures.Bytes += queue.KnownBytes();
    } else {
        for (const QueueEntry& entry : queue.All()) {
            if (run.FailedInRun(entry.OutFile)) {
                continue;
            }
            ++figures.Files;
            // A negative size means unknown; added to the sum, it would lower it.
            if (entry.SizeBytes < 0) {
                ++figures.UnknownFiles;
            } else {
                figures.Bytes += entry.SizeBytes;
            }
        }
    }
    figures.Failed = static_cast<std::int32_t>(run.Failed().size());
    if (const std::optional<std::int64_t> speed = run.MeanSpeed()) {
        figures.SecondsLeft = figures.Bytes / *speed;
    }
    // With 300 bytes done and 100 left this gives 0.75; with neither, Done keeps its 0 instead of
    // dividing by zero.
    if (done + figures.Bytes > 0) {
        figures.Done = static_cast<double>(done) / static_cast<double>(done + figures.Bytes);
    }
    return figures;
}

QString WholeQueueText(const QueueFigures& figures) {
    QString text = QStringLiteral("в очереди: ") + FilesText(figures.Files) + QStringLiteral(", ") +
                   FormatSize(figures.Bytes);
    if (figures.SecondsLeft) {
        text += QStringLiteral(", осталось ") + TimeText(*figures.SecondsLeft);
    }
    if (figures.UnknownFiles > 0) {
        text += QStringLiteral(", и ") + FilesText(figures.UnknownFiles) +
                QStringLiteral(" неизвестного размера");
    }
    if (figures.Failed > 0) {
        text += QStringLiteral("; с ошибкой ") + FilesText(figures.Failed);
    }
    return text;
}

QString RunSummaryText(const RunTally& run) {
    // The bytes here are those moved in this run, so a resumed file adds its remainder, not its
    // size.
    QString text = CountForm(run.FilesCopied(), QStringLiteral("Скопирован "),
                             QStringLiteral("Скопировано "), QStringLiteral("Скопировано ")) +
                   FilesText(run.FilesCopied()) + QStringLiteral(", ") +
                   FormatSize(run.BytesCopied()) + QStringLiteral(" за ") + TimeText(run.Seconds());
    if (const auto failed = static_cast<std::int64_t>(run.Failed().size()); failed > 0) {
        text += QStringLiteral("; с ошибкой ") + FilesText(failed);
    }
    return text;
}
