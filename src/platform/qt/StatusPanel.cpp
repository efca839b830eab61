/*
 * Keeps the full text apart from the label's own, so that each new text or width is fitted from
 * the whole, not from a cut version.
 */
#include "platform/qt/StatusPanel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

void StatusPanel::SetFullText(const QString& text) {
    Full = text;
    ShowFitting();
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitting();
}

void StatusPanel::ShowFitting() {
    const QString shown =
        fontMetrics().elidedText(Full, Qt::ElideRight, std::max(contentsRect().width(), 0));
    setText(shown);
    setToolTip(shown == Full ? QString() : Full);
}
