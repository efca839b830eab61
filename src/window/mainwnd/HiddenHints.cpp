/*
 * An event filter stops each tool-tip event before the control sees it, leaving its text
 * untouched.
 */
#include "window/mainwnd/HiddenHints.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class HintEater final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::ToolTip || QObject::eventFilter(watched, event);
    }
};

} // namespace

void HideHints(QWidget* control) {
    // The control owns the filter, which is deleted with it.
    control->installEventFilter(new HintEater(control));
}
