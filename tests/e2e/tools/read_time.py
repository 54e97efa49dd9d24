#!/usr/bin/python3
"""read_time.py IMAGE BACK [--crop WxH+X+Y]: read the time a clock face shows, by OCR (tesseract).

The face is found in IMAGE (a screenshot, or one face of a window icon) as the box of its
background colour BACK (RRGGBB; within a small tolerance, for taskbars that scale or blend the
icon), inside --crop when given (a panel's strip, so that nothing else of that colour counts).
Inside that box every pixel darker than halfway to black is ink; the rows without ink part the
face's lines (the hours over the minutes, or "h:mm" on one line). The lines are put side by side
on white, scaled up with pixel-art scaling (ImageMagick's -magnify, which keeps small glyphs'
strokes whole where a plain resize blurs or blocks them), and read with digits alone allowed, as
a raw line and as a text line, each at three scales and two margins. Prints "box WxH+X+Y" and
then the twelve readings, one a line, digits only ("1058"; "-" for none); exit status 1 when no
face of that colour is there. Needs /usr/bin/convert and tesseract."""
import subprocess
import sys

from tool_args import command_line

CONVERT = "/usr/bin/convert"


def pixels(path, crop):
    args = [CONVERT, path, "-alpha", "remove", "-background", "white"]
    if crop:
        args += ["-crop", crop, "+repage"]
    out = subprocess.run(args + ["-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maxval, then the bytes
    fields, pos = [], 0
    while len(fields) < 4:
        while out[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not out[end:end + 1].isspace():
            end += 1
        fields.append(out[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, out[pos + 1:]


def runs(flags):
    found, i = [], 0
    while i < len(flags):
        if flags[i]:
            j = i
            while j < len(flags) and flags[j]:
                j += 1
            found.append((i, j))
            i = j
        else:
            i += 1
    return found


def main():
    (path, back), options = command_line(__doc__, 2, "--crop")
    crop = options["--crop"]
    br, bg, bb = int(back[0:2], 16), int(back[2:4], 16), int(back[4:6], 16)
    w, h, data = pixels(path, crop)

    def rgb(x, y):
        i = 3 * (y * w + x)
        return data[i], data[i + 1], data[i + 2]

    near = [[max(abs(c - b) for c, b in zip(rgb(x, y), (br, bg, bb))) <= 24 for x in range(w)]
            for y in range(h)]
    xs = [x for x in range(w) if any(near[y][x] for y in range(h))]
    ys = [y for y in range(h) if any(near[y])]
    if not xs:
        print("no face of colour %s" % back)
        return 1
    left, right, top, bottom = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    if crop:
        ox, oy = (int(v) for v in crop.split("+")[1:3])
    else:
        ox = oy = 0
    print("box %dx%d+%d+%d" % (right - left, bottom - top, left + ox, top + oy))
    limit = (br + bg + bb) / 3 / 2  # halfway from the background to black

    def ink(x, y):
        return sum(rgb(x, y)) / 3 < limit

    lines = runs([any(ink(x, y) for x in range(left, right)) for y in range(top, bottom)])
    pieces = []
    for t, b in lines:
        cols = [x for x in range(left, right) if any(ink(x, y) for y in range(top + t, top + b))]
        pieces.append((top + t, top + b, min(cols), max(cols) + 1))
    if not pieces:
        print("no ink")
        return 0
    # the lines side by side on their bottom rows, a blank of two digits' strokes between them
    gap = 3
    height = max(b - t for t, b, _, _ in pieces)
    width = sum(r - l for _, _, l, r in pieces) + gap * (len(pieces) - 1)
    canvas = bytearray(b"\xff" * (width * height))
    at = 0
    for t, b, l, r in pieces:
        for y in range(t, b):
            for x in range(l, r):
                if ink(x, y):
                    canvas[(height - (b - y)) * width + at + x - l] = 0
        at += r - l + gap
    pgm = b"P5 %d %d 255\n" % (width, height) + bytes(canvas)
    # Tesseract's reading of a few pixels' glyphs turns on the scaling and the margin: each way
    # is read, and the caller weighs the readings.
    for magnify in (1, 2, 3):
        for margin in (3, 8):
            big = subprocess.run([CONVERT, "pgm:-", "-bordercolor", "white", "-border", str(margin)]
                                 + ["-magnify"] * magnify
                                 + ["-bordercolor", "white", "-border", "16", "png:-"],
                                 input=pgm, capture_output=True, check=True).stdout
            for psm in ("13", "7"):
                res = subprocess.run(["tesseract", "stdin", "stdout", "--psm", psm, "-c",
                                      "tessedit_char_whitelist=0123456789:"], input=big,
                                     capture_output=True)
                text = res.stdout.decode("utf-8", "replace")
                print("".join(c for c in text if c.isdigit()) or "-")
    return 0


sys.exit(main())
