#pragma once

#include <QString>
#include <QStringList>

// An argument is the switch "-continue" when it begins with "-" and the rest is "continue" in
// any letter case. Only "-" makes a switch: "/continue" is a file path.
bool IsContinueSwitch(const QString& argument);
bool HasContinueSwitch(const QStringList& arguments);

// The part of a path after its last "\" or "/", the whole path when it has neither.
QString NameAfterSeparator(const QString& path);
// The part of a path up to and including its last "\" or "/", empty when it has neither.
QString DirectoryWithSeparator(const QString& path);
