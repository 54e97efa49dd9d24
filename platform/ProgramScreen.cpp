/*
 * Chooses a screen by how far a window's centre lies from each one. ProgramScreenIndex does this
 * on plain rectangles; ProgramScreen gives it the windows found by name, ScreenOf a single
 * rectangle, and both take the index back into the list they measured, with the primary screen
 * standing in for -1. BringToScreenOf builds on ScreenOf to move a window.
 */
#include "ProgramScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// The program's windows are found by their object names, so that any window (a dialog, the
// pop-up) can ask without holding the frame.
QRect ShownWindow(const char* objectName, bool evenMinimized) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String(objectName)) {
            continue;
        }
        if (widget->isVisible() || (evenMinimized && widget->isMinimized())) {
            return widget->frameGeometry();
        }
    }
    return {};
}

// On each axis the distance is 0 within the area, else the gap to the nearer edge. QRect's right()
// is the last column inside: for columns 0 to 1919, x = 1930 gives dx = 11.
int DistanceSquared(QRect area, QPoint point) {
    const int dx = point.x() < area.left() ? area.left() - point.x() : std::max(0, point.x() - area.right());
    const int dy = point.y() < area.top() ? area.top() - point.y() : std::max(0, point.y() - area.bottom());
    return dx * dx + dy * dy;
}

} // namespace

int ProgramScreenIndex(const QList<QRect>& screens, QRect deskClock, QRect mainWindow) {
    const QRect window = !deskClock.isEmpty() ? deskClock : mainWindow;
    if (window.isEmpty() || screens.isEmpty()) {
        return -1;
    }
    const QPoint centre = window.center();
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < screens.size(); ++i) {
        const int distance = DistanceSquared(screens[i], centre);
        // A screen holding the centre scores 0, which nothing can beat; on a tie, as with mirrored
        // screens, the earlier one stays.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

QList<QRect> ScreenAreas(const QList<QScreen*>& screens) {
    QList<QRect> areas;
    for (const QScreen* screen : screens) {
        areas.push_back(screen->geometry());
    }
    return areas;
}

} // namespace

QScreen* ProgramScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = ProgramScreenIndex(ScreenAreas(screens), ShownWindow("deskClock", false),
                                         ShownWindow("mainFrame", true));
    return index >= 0 ? screens[index] : QGuiApplication::primaryScreen();
}

QScreen* ScreenOf(QRect where) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = ProgramScreenIndex(ScreenAreas(screens), where, {});
    return index >= 0 ? screens[index] : QGuiApplication::primaryScreen();
}

void BringToScreenOf(QWidget* window, QRect where) {
    QScreen* target = ScreenOf(where);
    if (window == nullptr || target == nullptr) {
        return;
    }
    const QRect area = target->geometry();
    const QRect outer = window->frameGeometry();
    if (area.contains(outer.center())) {
        return;
    }
    // move places the frame's corner, hence the outer sizes. On a screen at x = 1920, 1280 wide, a
    // 400-wide window goes to 1920 + 440 = 2360.
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}
