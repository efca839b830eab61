#include "platform/qtcore/QtUiWaker.h"

#include "platform/UiWaker.h"

#include <QCoreApplication>
#include <QMetaObject>

void InstallQtUiWaker() {
    SetUiWaker([](std::function<void()> serve) {
        // Called on a worker thread; the queued call runs on the application's (the UI) thread.
        // Without an application the program is ending and nobody serves any more.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, std::move(serve), Qt::QueuedConnection);
        }
    });
}
