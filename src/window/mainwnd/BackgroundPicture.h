#pragma once

#include <QPixmap>
#include <QWidget>

// The picture behind the main window's controls, stretched over the whole area. It paints every
// pixel itself, so nothing is erased before it is drawn and the window's colour never shows.
class BackgroundPicture final : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundPicture(const QPixmap& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Picture;
};
