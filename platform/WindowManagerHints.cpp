/*
 * Sets and reads window manager properties over the xcb connection that Qt already holds. The
 * functions that take a widget first fetch that connection and give up when there is none, then
 * turn property names into atoms. From there they either write a property on the window itself or
 * send a client message to the root window, where the window manager receives it. Replies belong
 * to the caller in xcb, so the helpers copy out what they need and free them.
 */
#include "WindowManagerHints.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kHintsDecorations = 1U << 1;
// Bit 0 of the functions and of the decorations means all of them except those named, so it must
// stay clear for these bits to be a list of what is allowed.
constexpr std::uint32_t kFuncResize = 1U << 1;
constexpr std::uint32_t kFuncMove = 1U << 2;
constexpr std::uint32_t kDecorBorder = 1U << 1;
constexpr std::uint32_t kDecorResizeHandles = 1U << 2;
constexpr std::uint32_t kDecorTitle = 1U << 3;

// Blocks for one round trip to the server. The 0 is only_if_exists: an unknown name is created, so
// XCB_ATOM_NONE means that the request failed. A valid atom therefore says nothing about whether
// the window manager supports it; Supports answers that.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The X server's connection, or null off X11.
xcb_connection_t* X11Connection() {
    // qGuiApp is null while no application object exists, and the interface is null when Qt runs
    // on another platform such as Wayland.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

void AskNoMinimizeMaximize(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (window == nullptr || connection == nullptr) {
        return;
    }
    const xcb_atom_t hintsAtom = InternAtom(connection, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE) {
        return;
    }
    // The words come out as 3, 6, 14, 0, 0. The 3 marks the functions and decorations fields as
    // valid; input mode and status are not marked, so their zeros carry no request.
    const std::array<std::uint32_t, 5> hints = {kHintsFunctions | kHintsDecorations, kFuncMove | kFuncResize,
                                                kDecorBorder | kDecorResizeHandles | kDecorTitle, 0, 0};
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The property's type is the hints atom itself, not CARDINAL.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
    xcb_flush(connection);
}

namespace {

// Gives nothing while the property is absent (its format is then 0) or is not exactly four 32-bit
// words, 16 bytes. The property's order differs from that of QMargins: the words 5, 6, 24, 7
// become left 5, top 24, right 6, bottom 7.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t id, xcb_atom_t extents) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QMargins> margins;
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // left, right, top, bottom
        margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
    }
    std::free(reply);
    return margins;
}

// Whether the window manager lists the atom in _NET_SUPPORTED.
bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = InternAtom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) {
        return false;
    }
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes, so 320 of them are 80 atoms.
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    // The format is tested first, so an absent property gives false without a search.
    const bool found = reply->format == 32 && std::find(atoms, atoms + count, atom) != atoms + count;
    std::free(reply);
    return found;
}

} // namespace

void AskSkipTaskbarAndPager(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (window == nullptr || connection == nullptr) {
        return;
    }
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skips = {InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                             InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (window->isVisible()) {
        // A mapped window's state is the window manager's: asked for, not written (EWMH).
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1; // _NET_WM_STATE_ADD
        // One state message has room for two atoms, so both changes travel together.
        message.data.data32[1] = skips[0];
        message.data.data32[2] = skips[1];
        message.data.data32[3] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The window manager listens on the root window with these masks; sent to the window
        // itself, the message would not reach it.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
        return;
    }
    // Before the map the state is the window's own; Qt adds its own atoms (above) to what it finds.
    std::vector<xcb_atom_t> atoms;
    // The write below replaces the whole property, so the atoms already there are read first and
    // written back with the new ones. An absent property leaves the list empty.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    // Only missing atoms are added, so repeated calls do not make the list grow: one foreign atom
    // becomes three entries, and stays at three the next time.
    for (const xcb_atom_t skip : skips) {
        if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end()) {
            atoms.push_back(skip);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

std::optional<QMargins> RequestFrameExtents(QWidget* window, int timeoutMs) {
    xcb_connection_t* connection = X11Connection();
    if (window == nullptr || window->isVisible() || connection == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t request = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || screen == nullptr) {
        return std::nullopt;
    }
    // Without this test, a window manager that does not know the request would cost the caller the
    // whole timeout.
    if (!Supports(connection, screen->root, request)) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The window manager answers by setting the property; each read is a round trip.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The property is read before the clock is checked, so even a timeout of 0 gets one read. The
    // loop holds the calling thread and runs no Qt events meanwhile.
    for (;;) {
        if (std::optional<QMargins> margins = ReadFrameExtents(connection, id, extents)) {
            return margins;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WriteWindowIcon(QWidget* window, const std::vector<QImage>& images) {
    xcb_connection_t* connection = X11Connection();
    // internalWinId: asking winId() would make the native window here and now.
    if (window == nullptr || connection == nullptr || window->internalWinId() == 0) {
        return false;
    }
    // Static, so that the round trip for the atom is made once and not with every icon.
    static const xcb_atom_t iconAtom = InternAtom(connection, "_NET_WM_ICON");
    if (iconAtom == XCB_ATOM_NONE) {
        return false;
    }
    // Each image as its width, its height and its pixels row by row, 0xAARRGGBB.
    std::vector<std::uint32_t> data;
    std::size_t words = 0;
    for (const QImage& image : images) {
        // The 2 is for width and height: a 16 by 16 and a 32 by 32 image need 258 + 1026 = 1284
        // words.
        words += 2 + static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    }
    data.reserve(words);
    for (const QImage& image : images) {
        // ARGB32 is not premultiplied and holds one pixel in each 32-bit word, the layout the
        // property wants, so rows can be copied as they are.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        data.push_back(static_cast<std::uint32_t>(argb.width()));
        data.push_back(static_cast<std::uint32_t>(argb.height()));
        for (int y = 0; y < argb.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
            data.insert(data.end(), row, row + argb.width());
        }
    }
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // The size counts 32-bit words, not bytes, to match the format of 32. xcb is done with the
    // data when the call returns, so the vector may go.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, iconAtom, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(data.size()), data.data());
    return true;
}
