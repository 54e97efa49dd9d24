#!/usr/bin/python3
"""icon2png.py WINDOW OUT.png [--size WxH]: write a window's _NET_WM_ICON as an RGBA PNG.

_NET_WM_ICON is CARDINAL[]: width, height, then width*height ARGB pixels (not premultiplied,
row by row), repeated for each size. Without --size the largest is written. Prints "WxH" for
every size the window has. Needs xprop and the Python standard library only (run it with
/usr/bin/python3: Debian's, not whatever python3 comes first in PATH)."""
import struct
import subprocess
import sys
import zlib

from tool_args import command_line


def write_png(path, w, h, argb):
    raw = bytearray()
    for y in range(h):
        raw.append(0)  # filter type: none
        for p in argb[y * w:(y + 1) * w]:
            raw += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def icons(window):
    # -len: xprop cuts long properties short otherwise; 4 bytes per CARDINAL
    res = subprocess.run(["xprop", "-id", window, "-len", str(64 << 20), "-notype", "32c",
                          "_NET_WM_ICON"], capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit("icon2png: xprop failed on %s: %s" % (window, res.stderr.strip()))
    if "=" not in res.stdout:
        sys.exit("icon2png: window %s has no _NET_WM_ICON" % window)
    vals = [int(v, 0) for v in res.stdout.split("=", 1)[1].replace("\n", " ").split(",")]
    i, found = 0, []
    while i + 2 <= len(vals):
        w, h = vals[i], vals[i + 1]
        px = vals[i + 2:i + 2 + w * h]
        if w <= 0 or h <= 0 or len(px) != w * h:
            sys.exit("icon2png: damaged _NET_WM_ICON on %s (entry %dx%d at %d)" % (window, w, h, i))
        found.append((w, h, px))
        i += 2 + w * h
    return found


def main():
    args, options = command_line(__doc__, 2, "--size")
    size = options["--size"]
    found = icons(args[0])
    for w, h, _ in found:
        print("%dx%d" % (w, h))
    if size:
        pick = [x for x in found if "%dx%d" % (x[0], x[1]) == size]
        if not pick:
            sys.exit("icon2png: no %s icon on %s" % (size, args[0]))
        chosen = pick[0]
    else:
        chosen = max(found, key=lambda x: x[0] * x[1])
    write_png(args[1], *chosen)


main()
