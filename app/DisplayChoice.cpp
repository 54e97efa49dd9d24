/*
 * Picks between Qt's own platform choice, XWayland and giving up from plain strings handed in, and
 * tests an X display over a bare xcb connection, so nothing here needs a QApplication.
 */
#include "DisplayChoice.h"

#include <cstring>

#include <xcb/xcb.h>

namespace {
bool Set(const char* value) {
    return value != nullptr && *value != '\0';
}
} // namespace

DisplayChoice ChooseDisplay(const char* display, const char* waylandDisplay, const char* qpaPlatform,
                            bool platformArgument) {
    if (Set(qpaPlatform) || platformArgument) {
        return DisplayChoice::AsIs;
    }
    // Tested before DISPLAY, since a session with XWayland sets both: wayland-0 with :0 gives
    // UseXcb, not AsIs.
    if (Set(waylandDisplay)) {
        return DisplayChoice::UseXcb;
    }
    if (Set(display)) {
        return DisplayChoice::AsIs;
    }
    return DisplayChoice::NoDisplay;
}

bool HasPlatformArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0) {
            return true;
        }
    }
    return false;
}

bool XDisplayReachable(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, so the error is read from it and it is
    // disconnected either way.
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}
