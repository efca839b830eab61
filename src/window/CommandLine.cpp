#include "window/CommandLine.h"

#include <algorithm>

namespace {

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

} // namespace

bool IsContinueSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('-')) &&
           argument.mid(1).compare(QLatin1String("continue"), Qt::CaseInsensitive) == 0;
}

bool HasContinueSwitch(const QStringList& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), IsContinueSwitch);
}

QString NameAfterSeparator(const QString& path) {
    return path.mid(LastSeparator(path) + 1);
}

QString DirectoryWithSeparator(const QString& path) {
    return path.left(LastSeparator(path) + 1);
}
