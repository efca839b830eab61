#pragma once

#include <QImage>

// The server picture, 32 by 32 with 16 colours: frame 0 the idle computer joined to four
// network nodes with a red arc of arrows below it, frames 1 to 3 the same computer engulfed
// ever more in flames.
QImage DrawServerIcon(int frame);

// The program's icon at `size` pixels (a launcher's 48 to 256): the idle picture drawn again at
// that size, smooth and in full colour instead of scaled up from 32 pixels.
QImage DrawProgramIcon(int size);
