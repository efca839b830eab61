#pragma once

#include <QLabel>
#include <QString>

// One panel of the status bar. A text wider than the panel ends in "…" where it is cut, and the
// whole text is then the panel's tooltip, so that a long reason stays readable in a narrow window.
class StatusPanel final : public QLabel {
public:
    explicit StatusPanel(QWidget* parent = nullptr) : QLabel(parent) {}

    QString FullText() const { return Full; }
    void SetFullText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitting();

    QString Full;
};
