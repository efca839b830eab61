#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for before the application object exists. `arguments` are the
// program's arguments without its own path.

// --help and --version, anywhere on the command line, are answered on `out` before any window,
// as Linux programs do; the result is then the exit status. Every other argument is the
// program's own (files and "-continue") or Qt's (-platform, -display, ...).
std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments, std::ostream& out);

// Makes sure the program has somewhere to show its windows. A display (DISPLAY or
// WAYLAND_DISPLAY) or a platform named by QT_QPA_PLATFORM or -platform is used as it is. Without
// either, "-continue" runs on the offscreen platform, unattended, and any other mode cannot run:
// false, with the reason on `err`.
bool PrepareDisplay(const std::vector<std::string>& arguments, std::ostream& err);
