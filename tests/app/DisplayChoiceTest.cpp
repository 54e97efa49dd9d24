/*
 * Feeds both startup helpers plain values, so no test has to change the real environment or start
 * Qt. One table checks which platform follows from the display variables and the user's own
 * choice; a second test checks how that choice is recognised on a command line.
 */
#include "DisplayChoice.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ChooseDisplay, TakesX11OnWaylandUnlessAPlatformWasChosen) {
    struct Case {
        const char* name;
        const char* display;
        const char* wayland;
        const char* qpa;
        bool platformArgument;
        DisplayChoice want;
    };
    // nullptr means the variable is not set. With a Wayland display the answer is UseXcb whether
    // or not DISPLAY is set, and a chosen platform, by variable or by argument, turns it into
    // AsIs.
    const std::vector<Case> cases = {
        {"X11 session", ":0", nullptr, nullptr, false, DisplayChoice::AsIs},
        {"Wayland session with XWayland", ":0", "wayland-0", nullptr, false, DisplayChoice::UseXcb},
        {"Wayland session without DISPLAY yet", nullptr, "wayland-0", nullptr, false, DisplayChoice::UseXcb},
        {"user chose a platform", nullptr, "wayland-0", "wayland", false, DisplayChoice::AsIs},
        {"user chose offscreen without any display", nullptr, nullptr, "offscreen", false,
         DisplayChoice::AsIs},
        {"-platform on the command line", nullptr, "wayland-0", nullptr, true, DisplayChoice::AsIs},
        {"no display at all", nullptr, nullptr, nullptr, false, DisplayChoice::NoDisplay},
        {"empty variables count as unset", "", "", "", false, DisplayChoice::NoDisplay},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDisplay(c.display, c.wayland, c.qpa, c.platformArgument), c.want) << c.name;
    }
}

TEST(HasPlatformArgument, FindsQtsPlatformOption) {
    // Writable arrays, because argv is an array of char* and a string literal does not convert to
    // that.
    char prog[] = "varnolet";
    char platform[] = "-platform";
    char xcb[] = "xcb";
    char other[] = "-geometry";
    char* with[] = {prog, platform, xcb};
    char* without[] = {prog, other, xcb};
    char* onlyProgram[] = {platform}; // argv[0] is the program's name, whatever it says
    EXPECT_TRUE(HasPlatformArgument(3, with));
    EXPECT_FALSE(HasPlatformArgument(3, without));
    EXPECT_FALSE(HasPlatformArgument(1, onlyProgram));
}
