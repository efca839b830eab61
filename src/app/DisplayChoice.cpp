#include "app/DisplayChoice.h"

#include <cstdlib>
#include <ostream>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt reads its options with one dash or two.
bool IsQtOption(const std::string& argument, const std::string& option) {
    return argument == "-" + option || argument == "--" + option;
}

// The display as the user named it, for the messages.
std::string NamedDisplay(const std::string& displayArgument,
                         const DisplayEnvironment& environment) {
    std::string named;
    const auto add = [&](const std::string& text) { named += (named.empty() ? "" : ", ") + text; };
    if (!displayArgument.empty()) {
        add("-display " + displayArgument);
    } else if (!environment.Display.empty()) {
        add("DISPLAY=" + environment.Display);
    }
    if (!environment.WaylandDisplay.empty()) {
        add("WAYLAND_DISPLAY=" + environment.WaylandDisplay);
    }
    return named;
}

} // namespace

DisplayEnvironment DisplayEnvironment::OfProcess() {
    return {Variable("QT_QPA_PLATFORM"), Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"),
            Variable("XDG_SESSION_TYPE")};
}

std::optional<DisplayChoice> ChooseDisplay(const std::vector<std::string>& arguments,
                                           const DisplayEnvironment& environment,
                                           std::ostream& err) {
    bool platformNamed = !environment.QtPlatform.empty();
    std::string displayArgument;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (IsQtOption(argument, "platform")) {
            // Qt would take whatever follows for the platform's name and abort on it.
            if (!hasValue || arguments[i + 1].empty() || arguments[i + 1].front() == '-') {
                err << "netcarry: " << argument << " needs the name of a platform (for instance "
                    << argument << " offscreen)\n";
                return std::nullopt;
            }
            platformNamed = true;
            ++i;
        } else if (IsQtOption(argument, "display") && hasValue) {
            displayArgument = arguments[++i];
        }
    }
    if (platformNamed) {
        return DisplayChoice{}; // the user's choice, as it stands
    }

    DisplayChoice choice;
    choice.DisplayNamed = NamedDisplay(displayArgument, environment);
    choice.OffscreenIsFallback = true;
    if (choice.DisplayNamed.empty()) {
        choice.Platforms = "offscreen"; // only a "-continue" may go on there
        return choice;
    }
    // The platforms Qt itself would try, then the way out. Wayland comes first in a Wayland
    // session, as Qt has it, and where X is not named at all.
    const bool wayland = environment.SessionType == "wayland" ||
                         (!environment.WaylandDisplay.empty() && environment.Display.empty() &&
                          displayArgument.empty());
    choice.Platforms = wayland ? "wayland;xcb;offscreen" : "xcb;offscreen";
    return choice;
}

bool DisplayReached(const DisplayChoice& choice, bool continueMode, const QString& platform,
                    std::ostream& err) {
    if (!choice.OffscreenIsFallback || platform != QLatin1String("offscreen")) {
        return true;
    }
    if (choice.DisplayNamed.empty()) {
        if (!continueMode) {
            err << "netcarry: no display (DISPLAY and WAYLAND_DISPLAY are not set); only netcarry "
                   "-continue runs without one\n";
        }
        return continueMode;
    }
    err << "netcarry: no display (" << choice.DisplayNamed << " cannot be reached); "
        << (continueMode ? "running unattended\n" : "only netcarry -continue runs without one\n");
    return continueMode;
}
