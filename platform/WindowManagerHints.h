#pragma once

class QWidget;

// Asks the window manager to offer neither minimize nor maximize for a window with a caption and
// a sizing frame: the Motif hints name exactly the functions (move, resize) and the decorations
// (border, resize handles, title) it may have. Qt writes these hints from the window flags, but
// without a minimize, maximize or close flag it asks for "all functions", and the window manager
// then offers minimize and maximize (_NET_WM_ALLOWED_ACTIONS). Creates the native window if there
// is none yet; nothing happens off X11.
void AskNoMinimizeMaximize(QWidget* window);
