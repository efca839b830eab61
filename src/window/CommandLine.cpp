#include "window/CommandLine.h"

#include <algorithm>

bool IsContinueSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('-')) &&
           argument.mid(1).compare(QLatin1String("continue"), Qt::CaseInsensitive) == 0;
}

bool HasContinueSwitch(const QStringList& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), IsContinueSwitch);
}
