#include "KeepOnScreen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QRect kRightScreen(1280, 0, 1024, 768);

struct Case {
    const char* name;
    QRect clock;
    QList<QRect> areas;
    QPoint want;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class KeepOnScreenCases : public testing::TestWithParam<Case> {};

std::string Text(QPoint p) {
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

} // namespace

TEST_P(KeepOnScreenCases, Corner) {
    const Case& c = GetParam();
    const QPoint got = KeepOnScreen(c.clock, c.areas);
    EXPECT_EQ(got, c.want) << c.name << ": got " << Text(got) << ", want " << Text(c.want);
}

// A 60 x 20 clock; the screen is 1280 x 1024 unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Table, KeepOnScreenCases,
    testing::Values(
        Case{"wholly on stays", QRect(200, 150, 60, 20), {kScreen}, QPoint(200, 150)},
        Case{"off to the right", QRect(5000, 300, 60, 20), {kScreen}, QPoint(1220, 300)},
        Case{"off below", QRect(400, 3000, 60, 20), {kScreen}, QPoint(400, 1004)},
        Case{"off to the left", QRect(-500, 300, 60, 20), {kScreen}, QPoint(0, 300)},
        Case{"off above", QRect(400, -90, 60, 20), {kScreen}, QPoint(400, 0)},
        Case{"off diagonally", QRect(5000, 3000, 60, 20), {kScreen}, QPoint(1220, 1004)},
        Case{"off diagonally up and left", QRect(-100, -50, 60, 20), {kScreen}, QPoint(0, 0)},
        Case{"partly on at the left stays", QRect(-20, 300, 60, 20), {kScreen}, QPoint(-20, 300)},
        Case{"partly on at the bottom right stays", QRect(1279, 1023, 60, 20), {kScreen}, QPoint(1279, 1023)},
        // Touching an edge shares no pixel: off.
        Case{"touching the right edge", QRect(1280, 300, 60, 20), {kScreen}, QPoint(1220, 300)},
        Case{"touching the left edge", QRect(-60, 300, 60, 20), {kScreen}, QPoint(0, 300)},
        Case{"touching the top edge", QRect(400, -20, 60, 20), {kScreen}, QPoint(400, 0)},
        Case{"touching the bottom edge", QRect(400, 1024, 60, 20), {kScreen}, QPoint(400, 1004)},
        // An available area that leaves out a panel at the top.
        Case{"under a top panel", QRect(400, 2, 60, 20), {QRect(0, 30, 1280, 994)}, QPoint(400, 30)},
        // Two screens side by side: the one nearer to the clock takes it, whatever the order.
        Case{"beyond the right screen", QRect(3000, 100, 60, 20), {kScreen, kRightScreen}, QPoint(2244, 100)},
        Case{"below the right screen", QRect(1500, 900, 60, 20), {kScreen, kRightScreen}, QPoint(1500, 748)},
        Case{"below the left screen, right one first",
             QRect(1000, 1100, 60, 20),
             {kRightScreen, kScreen},
             QPoint(1000, 1004)},
        Case{"on the right screen stays",
             QRect(1500, 100, 60, 20),
             {kScreen, kRightScreen},
             QPoint(1500, 100)},
        Case{"below the right screen but nearer the left one",
             QRect(1300, 900, 60, 20),
             {kScreen, kRightScreen},
             QPoint(1220, 900)},
        // A clock larger than the area lines up with its top-left.
        Case{"wider than the screen", QRect(2000, 100, 400, 20), {QRect(0, 0, 320, 240)}, QPoint(0, 100)},
        Case{"larger than the screen", QRect(-900, -900, 400, 300), {QRect(0, 0, 320, 240)}, QPoint(0, 0)},
        Case{"larger than a screen not at the origin",
             QRect(0, 0, 2000, 1000),
             {QRect(3000, 500, 320, 240)},
             QPoint(3000, 500)},
        // Nothing known to put it on: it stays; an empty area is none.
        Case{"no areas", QRect(5000, 3000, 60, 20), {}, QPoint(5000, 3000)},
        Case{"an empty area is skipped",
             QRect(5000, 3000, 60, 20),
             {QRect(4990, 2990, 0, 0), kScreen},
             QPoint(1220, 1004)}));
