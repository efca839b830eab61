/*
 * Each real change of the flag or interval restarts the inner QTimer, whose timeouts come out as
 * Fired.
 */
#include "platform/qtcore/TTimer.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
    connect(&Clock, &QTimer::timeout, this, &TTimer::Fired);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == IsEnabled) {
        return;
    }
    IsEnabled = enabled;
    Restart();
}

void TTimer::SetInterval(int milliseconds) {
    // An unchanged interval returns early, so the running period is not started anew.
    if (milliseconds == Milliseconds) {
        return;
    }
    Milliseconds = milliseconds;
    Restart();
}

void TTimer::Restart() {
    Clock.stop();
    if (IsEnabled && Milliseconds > 0) {
        Clock.start(Milliseconds);
    }
}
