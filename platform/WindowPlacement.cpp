#include "WindowPlacement.h"

#include "ProgramScreen.h"
#include "WindowManagerHints.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

void CenterOnScreen(QWidget* wnd) {
    if (wnd == nullptr) {
        return;
    }
    const QScreen* screen = ProgramScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    const QMargins margins = FrameMargins(wnd);
    const QPoint frame = area.topLeft() + CenteredPosition(area.size(), wnd->size().grownBy(margins));
    const bool frameKnown = wnd->frameGeometry() != wnd->geometry();
    if (!frameKnown && wnd->testAttribute(Qt::WA_WState_Created)) {
        // A native window whose frame Qt does not know yet is placed by its client area
        // (asking the window manager for the frame made the native window).
        wnd->move(frame + QPoint(margins.left(), margins.top()));
    } else {
        wnd->move(frame); // otherwise Qt places a top-level window by its frame
    }
    wnd->raise();
}

// The frame around a window: its own once it is framed; before it is mapped, the one the window
// manager says it will give it; else that of another framed window of the program.
QMargins FrameMargins(QWidget* wnd) {
    const QRect outer = wnd->frameGeometry();
    const QRect inner = wnd->geometry();
    if (outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    if (const std::optional<QMargins> extents = RequestFrameExtents(wnd)) {
        return *extents;
    }
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != wnd && other->isVisible() && !other->isMinimized() &&
            other->frameGeometry() != other->geometry()) {
            const QRect o = other->frameGeometry();
            const QRect i = other->geometry();
            return {i.left() - o.left(), i.top() - o.top(), o.right() - i.right(), o.bottom() - i.bottom()};
        }
    }
    return {};
}

QPoint CenteredPosition(QSize screen, QSize window) {
    const int sx = screen.width();
    const int sy = screen.height();
    const int w = window.width();
    const int h = window.height();
    int x = sx / 2 - w / 2;
    if (x < 0) {
        x = 0;
    }
    if (x + w > sx) {
        x = sx - w;
    }
    int y = sy / 2 - h / 2;
    if (y < 0) {
        y = 0;
    }
    if (y + h > sy) {
        y = sy - h;
    }
    return {x, y};
}
