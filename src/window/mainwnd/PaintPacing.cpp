#include "window/mainwnd/PaintPacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PaintPacing::PaintPacing(QWidget& window, std::chrono::milliseconds frame)
    : QObject(&window), Window(window), Frame(frame) {
    Deferred.setSingleShot(true);
    // Qt posts its own repaint request at this priority; the deferred one keeps its place.
    connect(&Deferred, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(&Window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    window.installEventFilter(this);
}

bool PaintPacing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &Window || event->type() != QEvent::UpdateRequest) {
        return false;
    }
    const auto since = std::chrono::milliseconds(SinceLastPaint.isValid() ? SinceLastPaint.elapsed()
                                                                          : Frame.count());
    if (since >= Frame) {
        Deferred.stop();
        SinceLastPaint.start();
        return false; // painted now, with everything that changed meanwhile
    }
    // Qt asks again only after this request has been served: the deferred one serves it.
    if (!Deferred.isActive()) {
        Deferred.start(Frame - since);
    }
    return true;
}
