/*
 * Keeps a form's controls in step with the size of their parent. Placing a control sets its
 * geometry at once; each later resize of the parent, seen through an event filter, works it out
 * again from the designed rectangle and not from the current one, so rounding does not add up over
 * many resizes.
 */
#include "platform/qt/Anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// One direction of a control: its start and length for the parent's new extent.
void Stretch(int& start, int& length, bool nearEdge, bool farEdge, int grown) {
    if (nearEdge && farEdge) {
        length = std::max(0, length + grown);
    } else if (farEdge) {
        start += grown;
    } else if (!nearEdge) {
        // Half the growth goes before the control: a parent 101 wider moves it by 50, as the
        // division drops the odd pixel.
        start += grown / 2;
    }
}

} // namespace

Anchors::Anchors(QWidget* parent, QSize designSize)
    : QObject(parent), Parent(parent), DesignSize(designSize) {
    parent->installEventFilter(this);
}

void Anchors::Place(QWidget* control, QRect designed, unsigned anchors) {
    Entry entry{control, designed, anchors};
    Apply(entry);
    if (anchors != (AnchorLeft | AnchorTop)) {
        // The entry holds a plain pointer, so the control has to live as long as the parent can
        // still be resized.
        Entries.push_back(entry);
    }
}

QRect Anchors::Arrange(QRect designed, unsigned anchors, QSize designSize, QSize size) {
    int left = designed.x();
    int width = designed.width();
    int top = designed.y();
    int height = designed.height();
    Stretch(left, width, anchors & AnchorLeft, anchors & AnchorRight,
            size.width() - designSize.width());
    Stretch(top, height, anchors & AnchorTop, anchors & AnchorBottom,
            size.height() - designSize.height());
    return QRect(left, top, width, height);
}

void Anchors::Apply(const Entry& entry) const {
    entry.Control->setGeometry(Arrange(entry.Designed, entry.Flags, DesignSize, Parent->size()));
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Parent && event->type() == QEvent::Resize) {
        for (const Entry& entry : Entries) {
            Apply(entry);
        }
    }
    return QObject::eventFilter(watched, event);
}
