#include "window/setup/UpDownArrows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

UpDownArrows::UpDownArrows(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), Buddy(buddy), UpButton(MakeArrow(Qt::UpArrow, this)),
      DownButton(MakeArrow(Qt::DownArrow, this)), Minimum(minimum), Maximum(maximum),
      Value(minimum) {
    setFocusPolicy(Qt::NoFocus);
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
    Buddy->installEventFilter(this);
}

void UpDownArrows::SetPosition(int position) {
    Value = std::clamp(position, Minimum, Maximum);
    const QString text = QString::number(Value);
    // The field's typing limit must not cut what the arrows write.
    if (Buddy->maxLength() < text.size()) {
        Buddy->setMaxLength(text.size());
    }
    Buddy->setText(text);
}

void UpDownArrows::Step(int delta) {
    bool isNumber = false;
    const int typed = Buddy->text().toInt(&isNumber);
    const long long from = isNumber ? std::clamp(typed, Minimum, Maximum) : Value;
    SetPosition(static_cast<int>(std::clamp<long long>(from + delta, Minimum, Maximum)));
}

bool UpDownArrows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownArrows::resizeEvent(QResizeEvent* event) {
    const int upper = height() / 2;
    UpButton->setGeometry(0, 0, width(), upper);
    DownButton->setGeometry(0, upper, width(), height() - upper);
    QWidget::resizeEvent(event);
}
