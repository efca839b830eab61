/*
 * Builds one sunken panel per width, in order, and later reaches each through its index.
 */
#include "platform/qt/TStatusBar.h"

#include "platform/qt/StatusPanel.h"

TStatusBar::TStatusBar(const std::vector<int>& widths, QWidget* parent) : QStatusBar(parent) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto* panel = new StatusPanel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The last width is never read: {100, 50, 30} gives two fixed panels and a stretching one.
        const bool last = i + 1 == widths.size();
        if (last) {
            // The last panel may shrink with the window down to its minimum width.
            panel->setMinimumWidth(1);
        } else {
            panel->setFixedWidth(widths[i]);
        }
        addWidget(panel, last ? 1 : 0);
        Panels.push_back(panel);
    }
}

// An index without a panel, negative ones included, makes at() throw std::out_of_range.
QString TStatusBar::PanelText(int panel) const {
    return Panels.at(panel)->FullText();
}

void TStatusBar::SetPanelText(int panel, const QString& text) {
    Panels.at(panel)->SetFullText(text);
}
