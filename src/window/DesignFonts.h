#pragma once

#include <QFont>

// The two faces the forms were drawn with, each with the Linux faces that stand in for it when
// it is missing. Sizes are in pixels, as designed.
QFont SansSerifFont(int pixels);
QFont SerifFont(int pixels, bool bold = false);
