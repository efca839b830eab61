/*
 * Paints a 385 by 230 picture in memory and returns it with a palette of its own. A diagonal
 * gradient goes down first, then one translucent band for each wave, then five thin lines along
 * each wave's course. Bands and lines take their heights from the same curve, so they run
 * together. The palette is computed last, from the finished true-colour picture.
 */
#include "Background.h"

#include "MedianCut.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int Width = 385;
constexpr int Height = 230;

struct Wave {
    double Base;      // centre line at the left edge
    // Heights count downward, so a positive value lifts the right end: Base 60 with Rise 30 ends
    // at 30, while Base 30 with Rise -40 sinks to 70, before the swings are added.
    double Rise;      // how far the centre line climbs across the picture
    double Amplitude; // of the main swing
    double Length;    // of the main swing, in pixels
    double Phase;
    double Thickness;
    QColor Left;
    QColor Right;
};

double Centre(const Wave& w, double x) {
    return w.Base - w.Rise * x / Width + w.Amplitude * std::sin(x / w.Length + w.Phase) +
           w.Amplitude * 0.35 * std::sin(x / (w.Length * 0.43) + w.Phase * 1.7);
}

// A band around the wave's centre line, thinning and swelling along its length.
QPainterPath Band(const Wave& w) {
    QPainterPath path;
    path.moveTo(0, Centre(w, 0) - w.Thickness / 2);
    // The upper edge runs left to right and the lower edge comes back, so closing the path gives
    // one fillable outline. The swell stays between 0.2 and 1.0: a Thickness of 46 varies from 9.2
    // to 46 pixels.
    for (int x = 0; x <= Width; x += 3) {
        const double swell = 0.6 + 0.4 * std::sin(x / 57.0 + w.Phase);
        path.lineTo(x, Centre(w, x) - w.Thickness * swell / 2);
    }
    for (int x = Width; x >= 0; x -= 3) {
        const double swell = 0.6 + 0.4 * std::sin(x / 57.0 + w.Phase);
        path.lineTo(x, Centre(w, x) + w.Thickness * swell / 2);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Line(const Wave& w, double offset) {
    QPainterPath path;
    path.moveTo(0, Centre(w, 0) + offset);
    for (int x = 3; x <= Width; x += 3) {
        path.lineTo(x, Centre(w, x) + offset);
    }
    return path;
}

} // namespace

QImage DrawBackground() {
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, Width, Height);
    sky.setColorAt(0.0, QColor(14, 4, 34));
    sky.setColorAt(0.5, QColor(22, 6, 44));
    sky.setColorAt(1.0, QColor(8, 6, 36));
    painter.fillRect(image.rect(), sky);

    const Wave waves[] = {
        {60, 30, 14, 46, 0.3, 46, QColor(84, 20, 120, 120), QColor(30, 36, 140, 110)},
        {120, 40, 18, 61, 2.1, 60, QColor(140, 20, 110, 110), QColor(70, 20, 150, 100)},
        {175, 20, 12, 38, 4.0, 40, QColor(40, 40, 160, 110), QColor(150, 24, 120, 110)},
        {215, 55, 16, 52, 1.2, 50, QColor(110, 16, 140, 100), QColor(36, 60, 170, 100)},
        {30, -40, 10, 33, 5.2, 30, QColor(40, 30, 130, 90), QColor(120, 20, 110, 90)},
    };
    painter.setPen(Qt::NoPen);
    // Screen blending never darkens what lies beneath, so overlapping bands brighten. It stays in
    // force for the crests as well.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    for (const Wave& w : waves) {
        QLinearGradient tint(0, 0, Width, 0);
        tint.setColorAt(0.0, w.Left);
        tint.setColorAt(1.0, w.Right);
        painter.setBrush(tint);
        painter.drawPath(Band(w));
    }
    // Thin glowing crests along the waves.
    painter.setBrush(Qt::NoBrush);
    for (const Wave& w : waves) {
        // A Thickness of 46 puts the five lines about 13.1 and 6.6 pixels above and below the
        // centre line, and on it.
        for (int i = -2; i <= 2; ++i) {
            QColor crest = w.Left.lighter(170);
            crest.setAlpha(i == 0 ? 90 : 40);
            painter.setPen(QPen(crest, i == 0 ? 1.2 : 0.8));
            painter.drawPath(Line(w, i * w.Thickness / 7));
        }
    }
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, MedianCutPalette(image, 256));
}
