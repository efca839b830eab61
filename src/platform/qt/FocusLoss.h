#pragma once

#include <QObject>

class QWidget;

// Tells when a control gives the keyboard focus to another control of its window. The window
// itself going to the background, or a context menu opening over the control, does not count:
// the user has not left the control then.
class FocusLoss final : public QObject {
    Q_OBJECT

public:
    explicit FocusLoss(QWidget* control);

signals:
    void Left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
