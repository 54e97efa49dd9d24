#pragma once

#include <QList>
#include <QRect>

class QScreen;
class QWidget;

// The screen the program's windows come up on: the one that holds the desktop clock while it
// shows, else the one that holds the main window, else the primary screen. With two monitors the
// dialogs, the main window and the pop-up come up where the user keeps the clock.
QScreen* ProgramScreen();

// The index in screens of the screen that holds the centre of the first given window (the
// desktop clock, then the main window; an empty rectangle stands for a window that does not
// show), or else of the screen nearest to it; -1 with no window or no screen.
int ProgramScreenIndex(const QList<QRect>& screens, QRect deskClock, QRect mainWindow);

// The screen that holds the centre of a rectangle, or the one nearest to it.
QScreen* ScreenOf(QRect where);

// Centres a top-level window (by its outer frame) on the screen of `where` when its centre lies
// on another screen; a window already there keeps its place.
void BringToScreenOf(QWidget* window, QRect where);
