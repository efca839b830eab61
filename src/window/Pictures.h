#pragma once

#include <QPixmap>
#include <QString>

// A picture compiled into the program: "background.png", "server0.png" (idle, also the
// program's icon) to "server3.png".
QPixmap LoadPicture(const QString& name);
