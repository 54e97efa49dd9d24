/* dockpanel: map a 200 x 24 window of the dock type at the bottom-left of the screen, as a
 * desktop's panel is, and keep it until killed; prints "ready" once it is mapped. It has no
 * taskbar: it stands for one in the tests that ask whether a panel is there. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "dockpanel: cannot open display\n");
        return 2;
    }
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, DisplayHeight(d, screen) - 24, 200, 24, 0,
                                   BlackPixel(d, screen), BlackPixel(d, screen));
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace, (unsigned char*)&dock, 1);
    XStoreName(d, w, "dockpanel");
    XClassHint hint = {"dockpanel", "DockPanel"};
    XSetClassHint(d, w, &hint);
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
            printf("ready\n");
            fflush(stdout);
        }
    }
}
