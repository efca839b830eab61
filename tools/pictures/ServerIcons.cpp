#include "ServerIcons.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The classic 16-colour palette, without olive, and a transparent entry.
const QList<QRgb> Palette = {
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

const QColor Black(0, 0, 0), Teal(0, 128, 128), Silver(192, 192, 192), Gray(128, 128, 128),
    Red(255, 0, 0), Lime(0, 255, 0), Green(0, 128, 0), Yellow(255, 255, 0), Navy(0, 0, 128),
    Blue(0, 0, 255), Aqua(0, 255, 255), White(255, 255, 255), Maroon(128, 0, 0);

// A line through the middles of the pixels it names, as the 32-pixel picture draws it: scaled and
// smoothed, a line between pixel corners would sit half a pixel off.
void PixelLine(QPainter& p, int x1, int y1, int x2, int y2) {
    if (p.testRenderHint(QPainter::Antialiasing)) {
        p.drawLine(QLineF(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5));
    } else {
        p.drawLine(x1, y1, x2, y2);
    }
}

void Node(QPainter& p, int x, int y) {
    p.fillRect(x, y, 6, 5, Teal);
    p.fillRect(x + 1, y + 1, 4, 3, Aqua);
    p.fillRect(x + 1, y + 1, 2, 1, White);
}

void Computer(QPainter& p) {
    // Green links from the computer to the nodes.
    p.setPen(Green);
    PixelLine(p, 6, 5, 10, 8);
    PixelLine(p, 25, 5, 21, 8);
    PixelLine(p, 6, 16, 10, 13);
    PixelLine(p, 25, 16, 21, 13);
    p.setPen(Lime);
    PixelLine(p, 6, 4, 10, 7);
    PixelLine(p, 25, 4, 21, 7);
    PixelLine(p, 6, 15, 10, 12);
    PixelLine(p, 25, 15, 21, 12);
    Node(p, 1, 1);
    Node(p, 25, 1);
    Node(p, 1, 13);
    Node(p, 25, 13);
    // Monitor, stand and keyboard.
    p.fillRect(10, 4, 12, 11, Black);
    p.fillRect(11, 5, 10, 9, Silver);
    p.fillRect(12, 6, 8, 6, Navy);
    p.fillRect(13, 7, 3, 1, Blue);
    p.fillRect(13, 9, 5, 1, Blue);
    p.fillRect(14, 15, 4, 2, Gray);
    p.fillRect(9, 17, 14, 3, Black);
    p.fillRect(10, 18, 12, 1, Silver);
}

void Arrows(QPainter& p) {
    p.setPen(QPen(Red, 2));
    p.drawArc(QRect(6, 13, 20, 15), 200 * 16, 140 * 16);
    p.setPen(Red);
    p.setBrush(Red);
    // Arrow heads at both ends of the arc, pointing up toward the computer.
    p.drawPolygon(QPolygon({QPoint(4, 23), QPoint(10, 23), QPoint(7, 19)}));
    p.drawPolygon(QPolygon({QPoint(22, 23), QPoint(28, 23), QPoint(25, 19)}));
    p.setBrush(Qt::NoBrush);
}

// Flames rising from the keyboard; `level` 1 to 3 is how high they reach.
void Flames(QPainter& p, int level) {
    struct Tongue {
        int X, Height;
    };
    const Tongue tongues[3][6] = {
        {{8, 6}, {12, 9}, {16, 7}, {20, 10}, {24, 6}, {14, 5}},
        {{7, 9}, {11, 14}, {16, 11}, {20, 15}, {25, 9}, {14, 8}},
        {{6, 13}, {10, 19}, {15, 21}, {19, 18}, {23, 20}, {26, 12}},
    };
    const int base = 22;
    p.setPen(Qt::NoPen);
    for (const Tongue& t : tongues[level - 1]) {
        p.setBrush(Red);
        p.drawPolygon(
            QPolygon({QPoint(t.X - 4, base), QPoint(t.X, base - t.Height), QPoint(t.X + 4, base)}));
    }
    for (const Tongue& t : tongues[level - 1]) {
        p.setBrush(Yellow);
        p.drawPolygon(QPolygon(
            {QPoint(t.X - 2, base), QPoint(t.X, base - t.Height * 3 / 5), QPoint(t.X + 2, base)}));
    }
    p.setBrush(Maroon);
    p.drawRect(5, base, 22, 1);
}

void Server(QPainter& p, int frame) {
    Computer(p);
    Arrows(p);
    if (frame > 0) {
        Flames(p, frame);
    }
}

} // namespace

QImage DrawServerIcon(int frame) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Server(painter, frame);
    painter.end();
    return image.convertToFormat(QImage::Format_Indexed8, Palette);
}

QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    Server(painter, 0);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
