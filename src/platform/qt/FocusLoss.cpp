/*
 * Watches a control through an event filter and turns its focus-out events into a signal, except
 * for two reasons; the event itself still reaches the control.
 */
#include "platform/qt/FocusLoss.h"

#include <QFocusEvent>
#include <QWidget>

FocusLoss::FocusLoss(QWidget* control) : QObject(control) {
    control->installEventFilter(this);
}

bool FocusLoss::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            emit Left();
        }
    }
    return QObject::eventFilter(watched, event);
}
