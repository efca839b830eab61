#pragma once

#include <QStatusBar>
#include <QString>
#include <vector>

class StatusPanel;

// A status bar of panels with fixed widths; the last panel takes what is left. A text too wide
// for its panel is cut with "…", and the panel's tooltip shows it whole.
class TStatusBar final : public QStatusBar {
    Q_OBJECT

public:
    TStatusBar(const std::vector<int>& widths, QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(Panels.size()); }
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);

private:
    std::vector<StatusPanel*> Panels;
};
