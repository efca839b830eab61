#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// A palette of at most `colours` entries that represents the image's colours, by median cut.
QList<QRgb> MedianCutPalette(const QImage& image, int colours);
