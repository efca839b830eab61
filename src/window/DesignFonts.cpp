/*
 * Builds the forms' fonts from ordered lists of families, through one shared helper.
 */
#include "window/DesignFonts.h"

#include <QStringList>

namespace {

// Qt tries the families in order, and the style hint guides its choice when none is installed. A
// pixel size keeps the text from growing with the screen's DPI setting.
QFont DesignFont(const QStringList& families, QFont::StyleHint hint, int pixels, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QFont SansSerifFont(int pixels) {
    return DesignFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")},
                      QFont::SansSerif, pixels, false);
}

QFont SerifFont(int pixels, bool bold) {
    return DesignFont({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                       QStringLiteral("DejaVu Serif")},
                      QFont::Serif, pixels, bold);
}
