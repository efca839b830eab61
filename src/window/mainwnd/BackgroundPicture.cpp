/*
 * Draws one picture smoothly scaled to the widget's current size, so its proportions follow the
 * widget, not the picture.
 */
#include "window/mainwnd/BackgroundPicture.h"

#include <QPainter>

BackgroundPicture::BackgroundPicture(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), Picture(picture) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), Picture);
}
