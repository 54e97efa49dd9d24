/* ringbell [PERCENT]: ring the X bell once through the core Bell request, as
 * QApplication::beep() does on X11, so that the harness can prove bellwatch sees it. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int percent = argc > 1 ? atoi(argv[1]) : 0;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "ringbell: cannot open display\n");
        return 2;
    }
    XBell(d, percent);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
