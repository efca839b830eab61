#pragma once

#include <QImage>

// The main window's background: dark violet, magenta and blue waves, 385 by 230, 256 colours.
QImage DrawBackground();
