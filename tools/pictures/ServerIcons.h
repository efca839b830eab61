#pragma once

#include <QImage>

// The server picture, 32 by 32 with 16 colours: frame 0 the idle computer joined to four
// network nodes with a red arc of arrows below it, frames 1 to 3 the same computer engulfed
// ever more in flames.
QImage DrawServerIcon(int frame);
