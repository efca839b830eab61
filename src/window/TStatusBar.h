#pragma once

#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

// A status bar of panels with fixed widths; the last panel takes what is left.
class TStatusBar final : public QStatusBar {
    Q_OBJECT

public:
    TStatusBar(const std::vector<int>& widths, QWidget* parent = nullptr);

    int PanelCount() const { return static_cast<int>(Panels.size()); }
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);

private:
    std::vector<QLabel*> Panels;
};
