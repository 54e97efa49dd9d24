#!/usr/bin/python3
"""Draws Varnolet's pictures into res/pictures/.

background.png  385 x 278, 16 colours: balloons, ribbons and confetti on white (the main view)
logo.png        121 x 50, 16 colours: the "Varnolet" logo (the About box)
clock-N.png     the application icon, a clock face, at 16, 32, 48, 64 and 128 pixels
clock.svg       the same clock face as a scalable picture

Only the standard library: the PNGs are written with zlib and struct. The output is committed;
run this again only to change a picture:  /usr/bin/python3 res/tools/make_pictures.py
"""

import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures")

# The 16 colours of the VGA palette in the classic device-independent order.
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, DRED, DGREEN, DYELLOW, DBLUE, DMAGENTA, DCYAN, LGRAY = range(8)
DGRAY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)

# bright colour -> its dark partner, for shading
SHADE = {RED: DRED, GREEN: DGREEN, YELLOW: DYELLOW, BLUE: DBLUE, MAGENTA: DMAGENTA, CYAN: DCYAN}

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(level, x, y):
    """True where an ordered 4 x 4 dither of level (0..1) sets the pixel."""
    return level * 16.0 > BAYER4[y & 3][x & 3] + 0.5


# ---------------------------------------------------------------------------------------- PNG

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, pixels, palette=VGA):
    """pixels: rows of palette indices 0..15, written as a 4-bit palette PNG."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            raw.append((hi << 4) | lo)
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    png += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_rgba_png(path, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --------------------------------------------------------------------------------- background

class Canvas:
    def __init__(self, width, height, fill):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x]

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1.0:
                self.set(int(x), int(y), colour)
            else:
                self.disc(x, y, width / 2, colour)

    def polyline(self, points, colour, width=1.0):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, colour, width)


def balloon(cv, cx, cy, rx, ry, colour, string_to, phase):
    """A shaded balloon with its knot and a curling string down to string_to (x, y)."""
    dark = SHADE[colour]
    # string first, so the balloon covers its top
    bottom = cy + ry * 1.08
    x_end, y_end = string_to
    pts = []
    n = 60
    for i in range(n + 1):
        t = i / n
        y = bottom + 4 + (y_end - bottom - 4) * t
        x = cx + (x_end - cx) * t + math.sin(t * 9 + phase) * 4 * (0.3 + t)
        pts.append((x, y))
    cv.polyline(pts, DGRAY)

    lx, ly, lz = -0.55, -0.6, 0.58  # light from the upper left
    for y in range(int(cy - ry) - 2, int(bottom) + 2):
        for x in range(int(cx - rx) - 2, int(cx + rx) + 3):
            v = (y + 0.5 - cy) / ry
            # an egg: a little narrower and longer below the middle
            if v > 0:
                v = v / 1.08
            width = rx * (1 - 0.18 * max(0.0, v) ** 2)
            u = (x + 0.5 - cx) / width
            d = u * u + v * v
            if d > 1:
                continue
            nz = math.sqrt(max(0.0, 1 - d))
            light = max(0.0, u * lx + v * ly + nz * lz)
            if d > 0.86:
                c = dark  # the rim
            elif light > 0.93:
                c = WHITE
            elif light > 0.84:
                c = WHITE if dither((light - 0.84) / 0.09, x, y) else colour
            elif light > 0.45:
                c = colour
            elif light > 0.2:
                c = colour if dither((light - 0.2) / 0.25, x, y) else dark
            else:
                c = dark
            cv.set(x, y, c)
    # the knot
    kx, ky = cx, bottom
    for dy in range(0, 4):
        for dx in range(-dy, dy + 1):
            cv.set(int(kx + dx), int(ky + dy), dark)


def ribbon(cv, x0, x1, y0, amplitude, wavelength, width, front, phase=0.0):
    """A twisting streamer: a wavy band whose width follows the twist, showing its back side
    (the dark partner colour) where it turns over."""
    back = SHADE[front]
    x = x0
    while x <= x1:
        t = (x - x0) / wavelength * 2 * math.pi + phase
        yc = y0 + amplitude * math.sin(t)
        twist = math.cos(t * 0.5 + phase * 0.3)
        half = max(0.6, abs(twist) * width / 2)
        colour = front if twist >= 0 else back
        top, bottom = int(round(yc - half)), int(round(yc + half))
        for y in range(top, bottom + 1):
            edge = y == top or y == bottom
            cv.set(int(x), y, back if edge and colour == front else colour)
        x += 1


def curl(cv, cx, cy, r0, turns, colour, width=2.0):
    """A curled ribbon end: a spiral."""
    pts = []
    n = int(80 * turns)
    for i in range(n + 1):
        a = i / n * turns * 2 * math.pi
        r = r0 * (1 - 0.75 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    cv.polyline(pts, colour, width)


def background():
    w, h = 385, 278
    cv = Canvas(w, h, WHITE)
    rnd = random.Random(1995)

    # The text sits centred at a quarter, the middle and three quarters of the height: keep
    # those bands calm.
    def in_text_band(x, y):
        if not (60 < x < w - 60):
            return False
        return any(abs(y - yc) < 17 for yc in (h // 4, h // 2, 3 * h // 4))

    # confetti, sparse under the text
    colours = [RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, DRED, DBLUE, DGREEN, DMAGENTA]
    placed = 0
    while placed < 260:
        x, y = rnd.randrange(w), rnd.randrange(h)
        if in_text_band(x, y) and rnd.random() < 0.85:
            continue
        c = rnd.choice(colours)
        kind = rnd.random()
        if kind < 0.45:  # a little square
            s = rnd.choice((2, 2, 3))
            for dy in range(s):
                for dx in range(s):
                    cv.set(x + dx, y + dy, c)
        elif kind < 0.8:  # a tumbling strip
            a = rnd.random() * math.pi
            L = rnd.choice((3, 4, 5))
            cv.line(x, y, x + L * math.cos(a), y + L * math.sin(a), c, 1.0)
            cv.line(x + 1, y, x + 1 + L * math.cos(a), y + L * math.sin(a), c, 1.0)
        else:  # a dot
            cv.disc(x + 1.5, y + 1.5, 1.6, c)
        placed += 1

    # streamers across the top and the bottom corners
    ribbon(cv, 0, 150, 14, 7, 46, 7, MAGENTA, 0.4)
    ribbon(cv, 235, 384, 18, 8, 52, 7, CYAN, 2.0)
    ribbon(cv, 0, 120, 262, 6, 40, 6, YELLOW, 1.2)
    ribbon(cv, 265, 384, 258, 7, 44, 6, GREEN, 0.2)
    curl(cv, 158, 20, 9, 1.6, DMAGENTA)
    curl(cv, 228, 26, 8, 1.5, DCYAN)
    curl(cv, 128, 262, 8, 1.4, DYELLOW)
    curl(cv, 257, 256, 8, 1.5, DGREEN)

    # little stars
    for sx, sy, c in ((30, 120, YELLOW), (352, 130, MAGENTA), (190, 12, RED), (192, 268, BLUE),
                      (110, 45, CYAN), (280, 230, RED), (95, 232, GREEN), (300, 48, YELLOW)):
        for d in range(-3, 4):
            cv.set(sx + d, sy, c)
            cv.set(sx, sy + d, c)
        cv.set(sx - 1, sy - 1, c)
        cv.set(sx + 1, sy + 1, c)
        cv.set(sx + 1, sy - 1, c)
        cv.set(sx - 1, sy + 1, c)

    # balloons, a bunch on each side, strings gathered low
    balloon(cv, 40, 62, 20, 25, RED, (52, 240), 0.0)
    balloon(cv, 22, 150, 16, 20, BLUE, (50, 242), 1.3)
    balloon(cv, 66, 128, 15, 19, YELLOW, (54, 240), 2.1)
    balloon(cv, 345, 58, 20, 25, GREEN, (330, 240), 0.7)
    balloon(cv, 365, 146, 16, 20, MAGENTA, (332, 242), 2.6)
    balloon(cv, 318, 124, 15, 19, CYAN, (331, 240), 1.9)
    # the bows where the strings meet
    for bx, by, c in ((52, 241, RED), (331, 241, GREEN)):
        for dy in range(-3, 4):
            for dx in range(-6, 7):
                if abs(dy) <= abs(dx) * 0.6 + 0.5:
                    cv.set(bx + dx, by + dy, c)
        cv.disc(bx + 0.5, by + 0.5, 1.5, SHADE[c])

    write_indexed_png(os.path.join(OUT, "background.png"), cv.px)


# ---------------------------------------------------------------------------------------- logo

def _arc(cx, cy, rx, ry, a0, a1, n=16):
    """Points of an elliptic arc, angles in degrees, counter-clockwise with y up."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# Glyphs as strokes in x-height units, y up from the baseline; (advance, [polylines]).
GLYPHS = {
    "V": (1.30, [[(0.05, 1.55), (0.62, 0.0), (1.2, 1.55)]]),
    "a": (0.92, [_arc(0.40, 0.5, 0.36, 0.5, 80, 440, 24), [(0.78, 1.0), (0.78, 0.0)]]),
    "r": (0.66, [[(0.08, 1.0), (0.08, 0.0)], _arc(0.52, 0.45, 0.44, 0.55, 170, 80, 10)]),
    "n": (0.92, [[(0.08, 1.0), (0.08, 0.0)], _arc(0.45, 0.55, 0.37, 0.45, 180, 0, 14) + [(0.82, 0.0)]]),
    "o": (0.90, [_arc(0.42, 0.5, 0.38, 0.5, 0, 360, 28)]),
    "l": (0.40, [[(0.12, 1.6), (0.12, 0.0)]]),
    "e": (0.88, [[(0.06, 0.52), (0.78, 0.52)] + _arc(0.42, 0.5, 0.36, 0.5, 5, 320, 24)]),
    "t": (0.62, [[(0.22, 1.4), (0.22, 0.15)] + _arc(0.42, 0.18, 0.2, 0.18, 180, 300, 6),
                 [(0.0, 1.0), (0.55, 1.0)]]),
}


def _segments_of(text, scale, x0, baseline, slant, tracking):
    segs = []
    pen = 0.0
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for stroke in strokes:
            pts = [(x0 + (pen + gx) * scale + gy * scale * slant, baseline - gy * scale) for gx, gy in stroke]
            segs += list(zip(pts, pts[1:]))
        pen += advance + tracking
    return segs


def _dist2(px, py, seg):
    (ax, ay), (bx, by) = seg
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / L))
    qx, qy = ax + dx * t - px, ay + dy * t - py
    return qx * qx + qy * qy


def _coverage(w, h, segs, radius):
    """Which pixels the strokes cover (more than half of 4 x 4 samples)."""
    r2 = radius * radius
    mask = [[False] * w for _ in range(h)]
    boxes = []
    for (ax, ay), (bx, by) in segs:
        boxes.append((min(ax, bx) - radius, max(ax, bx) + radius, min(ay, by) - radius, max(ay, by) + radius))
    for y in range(h):
        for x in range(w):
            near = [s for s, (x0, x1, y0, y1) in zip(segs, boxes) if x0 - 1 <= x <= x1 + 1 and y0 - 1 <= y <= y1 + 1]
            if not near:
                continue
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if any(_dist2(px, py, s) <= r2 for s in near):
                        hits += 1
            mask[y][x] = hits >= 8
    return mask


def logo():
    w, h = 121, 50
    cv = Canvas(w, h, LGRAY)  # the About box's own grey, so the logo sits in it
    scale, baseline, slant = 12.4, 31.0, 0.18
    segs = _segments_of("Varnolet", scale, 4.0, baseline, slant, 0.27)
    text = _coverage(w, h, segs, 1.75)

    # the swoosh under the word
    for x in range(4, 117):
        t = (x - 4) / 112
        yc = 41.5 + 3.2 * math.sin(t * math.pi * 1.6 + 0.4)
        half = 0.6 + 1.8 * math.sin(t * math.pi)
        for y in range(int(yc - half), int(yc + half) + 1):
            cv.set(x, y, RED if y > yc - half + 0.8 else YELLOW)
        cv.set(x, int(yc + half) + 1, DRED)

    # shadow, then the letters with a dithered blue from light at the top to navy below
    for y in range(h):
        for x in range(w):
            if text[y][x] and x + 2 < w and y + 2 < h:
                cv.set(x + 2, y + 2, DGRAY)
    top, bottom = baseline - 1.6 * scale, baseline
    for y in range(h):
        for x in range(w):
            if not text[y][x]:
                continue
            level = (y - top) / (bottom - top)
            edge = not (text[y - 1][x] if y > 0 else False)
            if edge:
                cv.set(x, y, CYAN)
            else:
                # bright above, sinking into navy towards the baseline
                cv.set(x, y, DBLUE if dither(max(0.0, level - 0.45) * 1.8, x, y) else BLUE)

    # a few bright specks around it
    for x, y, c in ((3, 5, RED), (110, 6, MAGENTA), (116, 14, YELLOW), (2, 30, GREEN), (104, 3, CYAN)):
        for dy in range(2):
            for dx in range(2):
                cv.set(x + dx, y + dy, c)

    write_indexed_png(os.path.join(OUT, "logo.png"), cv.px)


# ---------------------------------------------------------------------------------------- icon

RIM = (0x1F, 0x3A, 0x93)
RIM_DARK = (0x10, 0x22, 0x60)
FACE = (0xFF, 0xFD, 0xF4)
TICK = (0x2B, 0x2B, 0x2B)
HAND = (0x1A, 0x1A, 0x1A)
SECOND = (0xD0, 0x21, 0x21)

# The face in a 128 unit box; the shapes in painting order. Hands at ten past ten.
HOUR_ANGLE = 300 + 10 / 60 * 30   # degrees clockwise from 12
MINUTE_ANGLE = 60
SECOND_ANGLE = 200


def _hand_end(angle, length):
    a = math.radians(angle)
    return 64 + length * math.sin(a), 64 - length * math.cos(a)


def icon_shapes(size):
    """('disc', cx, cy, r, colour) and ('line', x0, y0, x1, y1, width, colour) in 128 units,
    simplified for the small sizes."""
    shapes = [
        ("disc", 64, 66, 62, (0, 0, 0, 60)),          # a soft shadow below
        ("disc", 64, 64, 62, RIM_DARK),
        ("disc", 64, 64, 59, RIM),
        ("disc", 64, 64, 50, FACE),
    ]
    for hour in range(12):
        major = hour % 3 == 0
        if size < 32 and not major:
            continue
        a = math.radians(hour * 30)
        outer, inner = 46, (35 if major else 40)
        width = (8 if size < 32 else 6) if major else 3
        shapes.append(("line", 64 + outer * math.sin(a), 64 - outer * math.cos(a),
                       64 + inner * math.sin(a), 64 - inner * math.cos(a), width, TICK))
    hx, hy = _hand_end(HOUR_ANGLE, 26)
    mx, my = _hand_end(MINUTE_ANGLE, 38)
    shapes.append(("line", 64, 64, hx, hy, 10 if size < 32 else 8, HAND))
    shapes.append(("line", 64, 64, mx, my, 8 if size < 32 else 5, HAND))
    if size >= 32:
        sx, sy = _hand_end(SECOND_ANGLE, 42)
        tx, ty = _hand_end(SECOND_ANGLE + 180, 10)
        shapes.append(("line", tx, ty, sx, sy, 2.5, SECOND))
    shapes.append(("disc", 64, 64, 6 if size < 32 else 5, SECOND if size >= 32 else HAND))
    return shapes


def _inside(shape, x, y):
    if shape[0] == "disc":
        _, cx, cy, r, _c = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, x0, y0, x1, y1, width, _c = shape
    return _dist2(x, y, ((x0, y0), (x1, y1))) <= (width / 2) ** 2


def icon_png(size):
    shapes = icon_shapes(size)
    n = 8 if size <= 48 else 4
    unit = 128.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(n):
                for sx in range(n):
                    px, py = (x + (sx + 0.5) / n) * unit, (y + (sy + 0.5) / n) * unit
                    r = g = b = a = 0.0
                    for shape in shapes:
                        if _inside(shape, px, py):
                            c = shape[-1]
                            ca = (c[3] / 255.0) if len(c) == 4 else 1.0
                            r = c[0] * ca + r * (1 - ca)
                            g = c[1] * ca + g * (1 - ca)
                            b = c[2] * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            k = n * n
            alpha = acc[3] / k
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(acc[0] / k / alpha)), int(round(acc[1] / k / alpha)),
                            int(round(acc[2] / k / alpha)), int(round(alpha * 255))))
        rows.append(row)
    write_rgba_png(os.path.join(OUT, "clock-%d.png" % size), rows)


def icon_svg():
    def rgb(c):
        return "#%02x%02x%02x" % c[:3]

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">']
    for shape in icon_shapes(128):
        c = shape[-1]
        opacity = ' fill-opacity="%.2f"' % (c[3] / 255.0) if len(c) == 4 else ""
        if shape[0] == "disc":
            _, cx, cy, r, _c = shape
            parts.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (cx, cy, r, rgb(c), opacity))
        else:
            _, x0, y0, x1, y1, width, _c = shape
            parts.append('  <line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%g" '
                         'stroke-linecap="round"/>' % (x0, y0, x1, y1, rgb(c), width))
    parts.append("</svg>")
    with open(os.path.join(OUT, "clock.svg"), "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    background()
    logo()
    for size in (16, 32, 48, 64, 128):
        icon_png(size)
    icon_svg()


if __name__ == "__main__":
    main()
