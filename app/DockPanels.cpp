/*
 * Looks for a panel on the X display by borrowing the xcb connection Qt already has.
 * DisplayHasDockPanel rules out other platforms and hands the root window to HasDockPanel, which
 * gets its candidates from TopLevels and asks each for its type and class. Replies belong to Reply
 * and are freed on every path, but the connection stays Qt's and must not be disconnected here.
 */
#include "DockPanels.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// xcb hands out replies in malloc'ed memory, so they go back through free, not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The 1 asks for an existing atom only: a name nobody has interned gives XCB_ATOM_NONE instead of
// being created, and so does a failed request.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window manager's client list and the root's own children: a panel that the window
// manager does not list is still a child of the root.
std::vector<xcb_window_t> TopLevels(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList) {
    std::vector<xcb_window_t> windows;
    // Both requests go out before either reply is awaited. The length limit counts 32-bit units,
    // so up to 65536 window ids are read.
    const auto listCookie = xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1 << 16);
    const auto treeCookie = xcb_query_tree(c, root);
    if (const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(c, listCookie, nullptr));
        list != nullptr && list->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes, four to an id: 12 bytes are 3 windows.
        windows.assign(ids, ids + xcb_get_property_value_length(list.get()) / 4);
    }
    if (const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
        tree != nullptr) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    // unique drops only neighbouring duplicates, so the sort must come first; a window found in
    // both lists is then asked once.
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    return windows;
}

bool HasDockPanel(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t type = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    if (type == XCB_ATOM_NONE || dock == XCB_ATOM_NONE) {
        return false;
    }
    const std::vector<xcb_window_t> windows = TopLevels(c, root, Atom(c, "_NET_CLIENT_LIST"));
    // All the questions first, then the answers: one round trip, not one a window.
    struct Questions {
        xcb_get_property_cookie_t type;
        xcb_get_property_cookie_t wmClass;
    };
    std::vector<Questions> questions;
    questions.reserve(windows.size());
    for (const xcb_window_t w : windows) {
        questions.push_back({xcb_get_property(c, 0, w, type, XCB_ATOM_ATOM, 0, 32),
                             xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64)});
    }
    bool found = false;
    // The loop goes on after a match because each reply still has to be collected, or it would
    // stay queued on Qt's connection. A window destroyed since the listing gives a null reply and
    // is passed over.
    for (const Questions& q : questions) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, q.type, nullptr));
        const Reply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(c, q.wmClass, nullptr));
        // A window manager's own dock for dock apps (openbox has one, empty) is no program's
        // panel: it has no WM_CLASS.
        if (found || reply == nullptr || reply->format != 32 || wmClass == nullptr ||
            xcb_get_property_value_length(wmClass.get()) == 0) {
            continue;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int n = xcb_get_property_value_length(reply.get()) / 4;
        // A window may name several types in order of preference; the dock type counts at any
        // place among them.
        found = std::find(atoms, atoms + n, dock) != atoms + n;
    }
    return found;
}

} // namespace

bool DisplayHasDockPanel() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen != nullptr && HasDockPanel(c, screen->root);
}
