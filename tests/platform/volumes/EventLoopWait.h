#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Runs the calling thread's event loop until `done` holds, at most `limitMs`; whether it held.
// For answers that come from another thread, which no test can call in.
inline bool ServeEventsUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
