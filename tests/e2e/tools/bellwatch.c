/* bellwatch [SECONDS]: watch the X server's bell.
 * Prints "READY" once subscribed to XkbBellNotify, then one line per bell:
 *   BELL percent=50 pitch=400 duration=100 window=0x0
 * and exits after SECONDS of wall time (default 60) or when the display goes away.
 * A bell rung through the core request carries no window, so tests credit a bell to a
 * program by timing: none before the action, the expected number after it. */
#include <X11/XKBlib.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static double seconds_since(const struct timespec* t0) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - t0->tv_sec) + (double)(now.tv_nsec - t0->tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
    double limit = argc > 1 ? atof(argv[1]) : 60.0;
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "bellwatch: cannot open display\n");
        return 2;
    }
    int opcode = 0, ev_base = 0, err_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &ev_base, &err_base, &major, &minor)) {
        fprintf(stderr, "bellwatch: the server has no XKB\n");
        return 2;
    }
    XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(d, False);
    printf("READY\n");
    fflush(stdout);

    struct timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != ev_base)
                continue;
            XkbEvent* xe = (XkbEvent*)&e;
            if (xe->any.xkb_type == XkbBellNotify) {
                printf("BELL percent=%d pitch=%d duration=%d window=0x%lx\n", xe->bell.percent,
                       xe->bell.pitch, xe->bell.duration, (unsigned long)xe->bell.window);
                fflush(stdout);
            }
        }
        double left = limit - seconds_since(&t0);
        if (left <= 0)
            break;
        fd_set rf;
        FD_ZERO(&rf);
        FD_SET(fd, &rf);
        struct timeval tv = {(time_t)left, (suseconds_t)((left - (double)(long)left) * 1e6)};
        if (select(fd + 1, &rf, NULL, NULL, &tv) < 0 && errno != EINTR)
            break;
    }
    XCloseDisplay(d);
    return 0;
}
