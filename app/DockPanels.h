#pragma once

// Whether the X display Qt uses shows a panel: a window of the dock type, as the taskbars of KDE,
// Xfce, LXQt and tint2 are. GNOME's top bar is no X window, and openbox alone has none. False off
// X11 (nothing to ask).
bool DisplayHasDockPanel();

// Whether the minimized clock can be seen at all: as the desktop clock, in a tray, or as a
// window icon on a panel's taskbar.
constexpr bool ClockCanBeSeen(bool deskTop, bool tray, bool panel) {
    return deskTop || tray || panel;
}
