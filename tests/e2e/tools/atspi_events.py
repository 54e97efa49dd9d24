#!/usr/bin/python3
"""Counts what one application sends on the accessibility bus while a reader listens.

atspi_events.py PID SECONDS: listens to every object and window event for SECONDS and prints one
line per event type that the application of process PID sent: "<count> <type>".
"""
import sys

import pyatspi
from gi.repository import GLib


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2])
    counts = {}

    def on_event(event):
        try:
            if event.source is None or event.source.get_process_id() != pid:
                return
        except Exception:
            return
        counts[event.type] = counts.get(event.type, 0) + 1

    pyatspi.Registry.registerEventListener(on_event, "object:", "window:")
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    for kind, n in sorted(counts.items()):
        print("%d %s" % (n, kind))
    return 0


if __name__ == "__main__":
    sys.exit(main())
