#include "app/StartOptions.h"

#include "window/CommandLine.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace {

constexpr const char* Usage =
    R"(Usage: netcarry [FILE...]
       netcarry -continue
Copies large files from network shares to a local folder, one at a time from a queue, and
continues a broken copy where the partial target ends.

  (nothing)      shows the window with the saved queue; nothing starts
  FILE...        asks in the save dialog where the first file goes, copies the others into the
                 same folder, one after the other
  -continue      restores the saved queue and works through it; other files are ignored.
                 Without a display it runs unattended: boxes go to stderr, answered at once
  --help         this text
  --version      the program's version

Settings and the saved queue are kept in $XDG_CONFIG_HOME/netcarry/registry.sqlite3
(~/.config/netcarry/registry.sqlite3 when XDG_CONFIG_HOME is not set); netcarry-reg reads and
changes them.
)";

bool Has(const std::vector<std::string>& arguments, const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

} // namespace

std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments, std::ostream& out) {
    if (Has(arguments, "--help")) {
        out << Usage;
        return 0;
    }
    if (Has(arguments, "--version")) {
        out << "netcarry " << NETCARRY_VERSION << '\n';
        return 0;
    }
    return std::nullopt;
}

bool PrepareDisplay(const std::vector<std::string>& arguments, std::ostream& err) {
    const bool platformNamed =
        Set("QT_QPA_PLATFORM") || Has(arguments, "-platform") || Has(arguments, "--platform");
    if (platformNamed || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) {
        return true;
    }
    const bool continueMode = std::any_of(arguments.begin(), arguments.end(), [](auto& argument) {
        return IsContinueSwitch(QString::fromLocal8Bit(argument));
    });
    if (continueMode) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return true;
    }
    err << "netcarry: no display (DISPLAY and WAYLAND_DISPLAY are not set); only netcarry "
           "-continue runs without one\n";
    return false;
}
