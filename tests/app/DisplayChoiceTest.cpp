// Where the windows go: the user's platform, the display's with offscreen as the way out, or none.
#include "app/DisplayChoice.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

DisplayEnvironment Environment(std::string qtPlatform, std::string display,
                               std::string waylandDisplay = "", std::string sessionType = "") {
    return {std::move(qtPlatform), std::move(display), std::move(waylandDisplay),
            std::move(sessionType)};
}

TEST(DisplayChoiceTest, PlatformsForEachSetting) {
    struct Case {
        const char* Name;
        std::vector<std::string> Arguments;
        DisplayEnvironment Environment;
        std::optional<std::string> Platforms;
        bool Fallback;
    };
    const DisplayEnvironment none;
    const DisplayEnvironment x = Environment("", ":99");
    for (const Case& c : {
             // Whether the run may stay there is its mode's to say (DisplayReached).
             Case{"no display, -continue", {"-continue"}, none, "offscreen", true},
             Case{"no display, files", {"film.avi"}, none, "offscreen", true},
             Case{"a display, -continue", {"-continue"}, x, "xcb;offscreen", true},
             Case{"a display, idle", {}, x, "xcb;offscreen", true},
             Case{"a display, files", {"film.avi"}, x, "xcb;offscreen", true},
             Case{
                 "-display names one", {"-display", ":5", "film.avi"}, none, "xcb;offscreen", true},
             Case{"Wayland alone",
                  {},
                  Environment("", "", "wayland-0"),
                  "wayland;xcb;offscreen",
                  true},
             Case{"Wayland session",
                  {},
                  Environment("", ":0", "wayland-0", "wayland"),
                  "wayland;xcb;offscreen",
                  true},
             Case{"X session with Wayland beside",
                  {},
                  Environment("", ":0", "wayland-0", "x11"),
                  "xcb;offscreen",
                  true},
             // A platform the user names is used as it stands.
             Case{"QT_QPA_PLATFORM", {}, Environment("xcb", ""), std::nullopt, false},
             Case{"QT_QPA_PLATFORM with a display",
                  {},
                  Environment("xcb", ":99"),
                  std::nullopt,
                  false},
             Case{"-platform", {"-platform", "offscreen"}, none, std::nullopt, false},
             Case{"--platform", {"-continue", "--platform", "vnc"}, x, std::nullopt, false},
         }) {
        SCOPED_TRACE(c.Name);
        std::ostringstream err;
        const std::optional<DisplayChoice> choice = ChooseDisplay(c.Arguments, c.Environment, err);
        ASSERT_TRUE(choice.has_value()) << err.str();
        EXPECT_EQ(choice->Platforms, c.Platforms);
        EXPECT_EQ(choice->OffscreenIsFallback, c.Fallback);
        EXPECT_EQ(err.str(), "");
    }
}

TEST(DisplayChoiceTest, WhatCannotStartSaysWhy) {
    struct Case {
        std::vector<std::string> Arguments;
        DisplayEnvironment Environment;
        std::string Message;
    };
    const DisplayEnvironment x = Environment("", ":0");
    for (const Case& c : {
             Case{{"-continue", "-platform"}, x, "-platform needs the name of a platform"},
             Case{{"-continue", "--platform"}, x, "--platform needs the name of a platform"},
             Case{{"-platform", "-continue"}, {}, "-platform needs the name of a platform"},
             Case{{"-platform", ""}, x, "-platform needs the name of a platform"},
             Case{{"-platform"}, Environment("offscreen", ""), "-platform needs"},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        std::ostringstream err;
        EXPECT_FALSE(ChooseDisplay(c.Arguments, c.Environment, err).has_value());
        EXPECT_NE(err.str().find(c.Message), std::string::npos) << err.str();
    }
}

TEST(DisplayChoiceTest, OnlyContinueMayLandOnTheWayOut) {
    const DisplayChoice fallback{"xcb;offscreen", true, "DISPLAY=:99"};
    std::ostringstream err;
    EXPECT_TRUE(DisplayReached(fallback, false, "xcb", err));
    EXPECT_TRUE(DisplayReached(DisplayChoice{}, false, "offscreen", err)) << "the user's choice";
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(DisplayReached(fallback, false, "offscreen", err));
    EXPECT_EQ(err.str(), "netcarry: no display (DISPLAY=:99 cannot be reached); only netcarry "
                         "-continue runs without one\n");

    std::ostringstream unattended;
    EXPECT_TRUE(DisplayReached(fallback, true, "offscreen", unattended));
    EXPECT_EQ(unattended.str(),
              "netcarry: no display (DISPLAY=:99 cannot be reached); running unattended\n");

    // No display named at all: a "-continue" goes on without a word.
    const DisplayChoice none{"offscreen", true, ""};
    std::ostringstream noDisplay;
    EXPECT_TRUE(DisplayReached(none, true, "offscreen", noDisplay));
    EXPECT_EQ(noDisplay.str(), "");
    EXPECT_FALSE(DisplayReached(none, false, "offscreen", noDisplay));
    EXPECT_EQ(noDisplay.str(), "netcarry: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                               "only netcarry -continue runs without one\n");
}

} // namespace
