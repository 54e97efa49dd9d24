#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// Asks the window manager to offer neither minimize nor maximize for a window with a caption and
// a sizing frame: the Motif hints name exactly the functions (move, resize) and the decorations
// (border, resize handles, title) it may have. Qt writes these hints from the window flags, but
// without a minimize, maximize or close flag it asks for "all functions", and the window manager
// then offers minimize and maximize (_NET_WM_ALLOWED_ACTIONS). Creates the native window if there
// is none yet; nothing happens off X11.
void AskNoMinimizeMaximize(QWidget* window);

// The frame the window manager will put around a window that is not mapped yet (left, top, right,
// bottom), asked for with _NET_REQUEST_FRAME_EXTENTS and waited for up to timeoutMs; nothing off
// X11, without a window manager that answers, or once the window is mapped (its frame is known to
// Qt then). Creates the native window if there is none yet.
std::optional<QMargins> RequestFrameExtents(QWidget* window, int timeoutMs = 200);
