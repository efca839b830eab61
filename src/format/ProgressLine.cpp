/*
 * Builds a one-line progress text from a set of figures. The figures are put together first, and
 * the file name gets whatever width they leave over. The finished line is then cut to the width,
 * so a narrow terminal loses the end of the figures.
 */
#include "format/ProgressLine.h"

#include "format/SizeTimeText.h"

#include <algorithm>
#include <limits>

namespace {

const QString Gap = QStringLiteral("  ");
const QChar Ellipsis(0x2026);
// The shortest a name is made: enough to tell one file from another.
constexpr qsizetype ShortestName = 9;

QString Percent(std::int64_t copied, std::int64_t total) {
    if (total <= 0) {
        return QStringLiteral("0%");
    }
    // Held to the total, so a copied count beyond it shows 100% and a negative one 0%.
    const std::int64_t part = std::clamp<std::int64_t>(copied, 0, total);
    // In two steps, so that sizes near the top of the range do not overflow.
    const std::int64_t percent = total > std::numeric_limits<std::int64_t>::max() / 100
                                     ? part / (total / 100)
                                     : part * 100 / total;
    return QString::number(percent) + QLatin1Char('%');
}

QString TimeLeft(std::int64_t copied, std::int64_t total, std::int64_t speed) {
    // An empty result tells ProgressLine to drop this part with its gap. The test also keeps a
    // zero speed out of the division below.
    if (speed / 20 == 0 || copied >= total) {
        return {};
    }
    // Capped before the cast, because FormatTime takes 32-bit seconds and a huge total at a low
    // speed exceeds them.
    const std::int64_t seconds =
        std::min<std::int64_t>((total - copied) / speed, std::numeric_limits<std::int32_t>::max());
    return QStringLiteral("осталось ") + FormatTime(static_cast<std::int32_t>(seconds));
}

// `name` in `room` characters, its middle given up for an ellipsis.
QString Shortened(const QString& name, qsizetype room) {
    if (name.size() <= room) {
        return name;
    }
    room = std::max(room, ShortestName);
    // One character goes to the ellipsis, and the head gets the odd one left: a room of 10 gives 5
    // from the start and 4 from the end, a room of 9 gives 4 and 4.
    const qsizetype tail = (room - 1) / 2;
    const qsizetype head = room - 1 - tail;
    return name.left(head) + Ellipsis + name.right(tail);
}

} // namespace

QString ProgressLine(const ProgressFigures& figures, std::int32_t width) {
    QString figuresText = FormatSize(figures.Copied) + QStringLiteral(" из ") +
                          FormatSize(figures.Total) + Gap + Percent(figures.Copied, figures.Total) +
                          Gap + FormatSize(figures.Speed) + QStringLiteral("/с");
    if (const QString left = TimeLeft(figures.Copied, figures.Total, figures.Speed);
        !left.isEmpty()) {
        figuresText += Gap + left;
    }
    figuresText += Gap + QStringLiteral("в очереди ") + QString::number(figures.FilesLeft);
    // Zero when the figures alone fill the width; the name then still gets its shortest form.
    const qsizetype room = std::max<qsizetype>(width - figuresText.size() - Gap.size(), 0);
    // A negative width is raised to 0, since QString::left would return the whole line for it.
    return (Shortened(figures.File, room) + Gap + figuresText).left(std::max(width, 0));
}
