/*
 * Both setters store the raw count and rerun one scaling step, so maximum and position may arrive
 * in either order.
 */
#include "platform/qt/TProgressBar.h"

#include <algorithm>
#include <limits>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    Show();
}

void TProgressBar::SetMax(qint64 maximum) {
    Maximum = maximum;
    Show();
}

void TProgressBar::SetPosition(qint64 position) {
    Current = position;
    Show();
}

void TProgressBar::Show() {
    constexpr qint64 widest = std::numeric_limits<int>::max();
    const qint64 maximum = std::max<qint64>(Maximum, 0);
    int shift = 0;
    // A maximum of 3221225472 needs one shift: the range then ends at 1610612736, and a position
    // of 1073741824 shows as 536870912.
    while ((maximum >> shift) > widest) {
        ++shift;
    }
    const qint64 top = maximum >> shift;
    const qint64 value = std::clamp<qint64>(Current, 0, maximum) >> shift;
    // A range of 0 to 0 would make QProgressBar show its busy animation: an empty bar instead.
    setRange(0, static_cast<int>(std::max<qint64>(top, 1)));
    setValue(static_cast<int>(value));
}
