#pragma once

#include <QString>

// An argument is the switch "-continue" when it begins with "-" and the rest is "continue" in
// any letter case. Only "-" makes a switch: "/continue" is a file path.
bool IsContinueSwitch(const QString& argument);
