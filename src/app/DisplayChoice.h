#pragma once

#include <QString>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Where the windows are shown, decided before the application object exists: Qt aborts the
// process when the platform it is given cannot start, so a display that is named but cannot be
// reached (a cron job or a user unit that kept DISPLAY), or none at all, is given the offscreen
// platform as a way out. Whether the run may stay there is its mode's to say, once Qt has taken
// its own options and the program has read its arguments (StartOptions): only "-continue" may.

// The variables the choice reads; empty when unset.
struct DisplayEnvironment {
    std::string QtPlatform;     // QT_QPA_PLATFORM
    std::string Display;        // DISPLAY
    std::string WaylandDisplay; // WAYLAND_DISPLAY
    std::string SessionType;    // XDG_SESSION_TYPE
    static DisplayEnvironment OfProcess();
};

struct DisplayChoice {
    // The value QT_QPA_PLATFORM is to get; none leaves the environment as it is.
    std::optional<std::string> Platforms;
    // Offscreen stands behind the platforms of the display, or alone where none is named, only as
    // the way out: a run that lands on it reached no display.
    bool OffscreenIsFallback = false;
    std::string DisplayNamed; // the display that was to be reached, for the message; empty: none
};

// Chooses the platforms for `arguments` (the program's, Qt's options included). None, with the
// reason on `err`, when Qt could not start: a -platform without a platform name.
std::optional<DisplayChoice> ChooseDisplay(const std::vector<std::string>& arguments,
                                           const DisplayEnvironment& environment,
                                           std::ostream& err);

// Once the application runs on `platform`: false, with the reason on `err`, when it landed on the
// way out in a mode other than "-continue"; a "-continue" that was to reach a display says there
// that it runs unattended.
bool DisplayReached(const DisplayChoice& choice, bool continueMode, const QString& platform,
                    std::ostream& err);
