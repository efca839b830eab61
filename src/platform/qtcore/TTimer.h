#pragma once

#include <QObject>
#include <QTimer>

// A timer with the behaviour the window's logic was written for: it has an enabled flag of its
// own, and an interval of 0 never fires (a bare QTimer of interval 0 fires at every pass of the
// event loop). Changing the interval of a running timer starts its period anew.
class TTimer final : public QObject {
    Q_OBJECT

public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return Milliseconds; }
    void SetInterval(int milliseconds);
    // Whether the underlying timer is counting: enabled with an interval above 0.
    bool Running() const { return Clock.isActive(); }

signals:
    void Fired();

private:
    void Restart();

    QTimer Clock;
    bool IsEnabled = false;
    int Milliseconds = 1000;
};
