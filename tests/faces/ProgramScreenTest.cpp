/*
 * Table test of which screen index is picked from the screen rectangles, the desktop clock's
 * rectangle and the main window's, with -1 when there is nothing to pick.
 */
#include "ProgramScreen.h"

#include <gtest/gtest.h>

namespace {

// The right monitor is shorter, so points with x from 1280 and y from 768 lie on neither one.
const QList<QRect> kTwoMonitors = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};

struct Case {
    const char* what;
    QList<QRect> screens;
    QRect deskClock;
    QRect mainWindow;
    int want;
};

TEST(ProgramScreen, TheDesktopClocksScreenThenTheMainWindowsThenNone) {
    // An empty rectangle stands for an absent window. The window across both spans x 1000 to 1399,
    // so its centre near 1199 falls left of 1280 and gives index 0.
    const Case cases[] = {
        {"the clock on the right monitor", kTwoMonitors, {2000, 100, 120, 40}, {100, 100, 400, 300}, 1},
        {"the clock on the left, the main window on the right",
         kTwoMonitors,
         {10, 10, 120, 40},
         {1400, 100, 400, 300},
         0},
        {"no clock: the main window's screen", kTwoMonitors, {}, {1400, 100, 400, 300}, 1},
        {"a window across both: where its centre is", kTwoMonitors, {}, {1000, 100, 400, 300}, 0},
        {"a window off every screen: the nearest", kTwoMonitors, {}, {2500, 900, 100, 100}, 1},
        {"below the right monitor's bottom: still the right one", kTwoMonitors, {2000, 800, 120, 40}, {}, 1},
        {"one screen", {QRect(0, 0, 1280, 1024)}, {2000, 100, 120, 40}, {}, 0},
        {"no window", kTwoMonitors, {}, {}, -1},
        {"no screen", {}, {0, 0, 10, 10}, {}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramScreenIndex(c.screens, c.deskClock, c.mainWindow), c.want) << c.what;
    }
}

} // namespace
