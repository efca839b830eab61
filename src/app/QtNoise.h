#pragma once

#include <QString>
#include <QtGlobal>

// Two warnings Qt writes on every unattended run, which tell the reader of a log nothing: the
// offscreen platform cannot size a window to its hints, and a cron job has no XDG_RUNTIME_DIR
// (Qt then makes a folder of its own). Every other message, Qt's or the program's, is kept.
bool IsQtNoise(QtMsgType type, const QString& message);

// Installs a message handler that drops the noise and hands everything else to the handler that
// was in place before it.
void DropQtNoise();
