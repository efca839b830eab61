#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up and down arrows bound to an edit field: the position lies in a range, steps by one without
// wrapping around, and is written into the field as plain decimal digits. A step starts from the
// number in the field when it holds one, so that typing and stepping go together; the Up and Down
// keys in the field step too.
class UpDownArrows final : public QWidget {
    Q_OBJECT

public:
    UpDownArrows(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);
    UpDownArrows(const UpDownArrows&) = delete;
    UpDownArrows& operator=(const UpDownArrows&) = delete;

    int Position() const { return Value; }
    // Brings `position` into the range and writes it into the field, also when the field holds
    // something else already.
    void SetPosition(int position);
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* Buddy;
    QToolButton* UpButton;
    QToolButton* DownButton;
    int Minimum;
    int Maximum;
    int Value;
};
