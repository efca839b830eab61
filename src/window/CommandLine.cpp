/*
 * Recognises one command-line switch by its whole text; "-continued" does not match.
 */
#include "window/CommandLine.h"

bool IsContinueSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('-')) &&
           argument.mid(1).compare(QLatin1String("continue"), Qt::CaseInsensitive) == 0;
}
