#pragma once

#include <QMargins>

#include <optional>
#include <vector>

class QImage;
class QWidget;

// Asks the window manager to offer neither minimize nor maximize for a window with a caption and
// a sizing frame: the Motif hints name exactly the functions (move, resize) and the decorations
// (border, resize handles, title) it may have. Qt writes these hints from the window flags, but
// without a minimize, maximize or close flag it asks for "all functions", and the window manager
// then offers minimize and maximize (_NET_WM_ALLOWED_ACTIONS). Creates the native window if there
// is none yet; nothing happens off X11.
void AskNoMinimizeMaximize(QWidget* window);

// Asks the window manager to give a window no task button and no place in a pager
// (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER), keeping the rest of its state: taskbars such as
// icewm's and tint2 list every window without these, tool windows included. The window manager
// drops the state of a window that is withdrawn, so this is asked before each time the window is
// shown; a window that shows already is asked for through the window manager. Creates the native
// window if there is none yet; nothing happens off X11.
void AskSkipTaskbarAndPager(QWidget* window);

// The frame the window manager will put around a window that is not mapped yet (left, top, right,
// bottom), asked for with _NET_REQUEST_FRAME_EXTENTS and waited for up to timeoutMs; nothing off
// X11, without a window manager that answers, or once the window is mapped (its frame is known to
// Qt then). Creates the native window if there is none yet.
std::optional<QMargins> RequestFrameExtents(QWidget* window, int timeoutMs = 200);

// Writes the images (each its own size) as the window's icon, _NET_WM_ICON, the property Qt
// writes for a QIcon, without the icon's pixmaps and their two conversions on the way (the
// minimized clock's icon changes every minute). Qt's own idea of the icon is left as it was.
// Returns false, writing nothing, off X11 or while the window has no native window yet; the
// caller then sets a QIcon.
bool WriteWindowIcon(QWidget* window, const std::vector<QImage>& images);
