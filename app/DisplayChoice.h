#pragma once

// Which windowing platform the program asks Qt for, decided before the QApplication exists.
enum class DisplayChoice {
    AsIs,      // the user chose a platform, or an X display is there: leave Qt to it
    UseXcb,    // a Wayland session: run through XWayland, which window places and topmost need
    NoDisplay, // nothing to show windows on
};

// display, waylandDisplay and qpaPlatform are the environment variables DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM (null or empty when unset); platformArgument tells
// whether the command line names a platform (-platform).
DisplayChoice ChooseDisplay(const char* display, const char* waylandDisplay, const char* qpaPlatform,
                            bool platformArgument);

// True when an X server answers on the display (null: $DISPLAY). Qt aborts when it cannot
// connect; this lets the program say so in one line instead.
bool XDisplayReachable(const char* display);

// True when argv holds Qt's "-platform" option.
bool HasPlatformArgument(int argc, char** argv);
