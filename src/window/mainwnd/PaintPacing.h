#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

// Repaints a window at most once a frame. Qt repaints a window whenever the event loop finds it
// changed; a queue of small files changes the list, the labels and the bar hundreds of times a
// second, and each repaint lays out and draws every visible row anew. What changes within a frame
// is painted together at its end, so the window never shows a state older than a frame.
class PaintPacing final : public QObject {
public:
    PaintPacing(QWidget& window, std::chrono::milliseconds frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& Window;
    const std::chrono::milliseconds Frame;
    QElapsedTimer SinceLastPaint;
    QTimer Deferred; // the repaint that a frame's changes are waiting for
};
