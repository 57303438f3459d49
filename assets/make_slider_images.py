#!/usr/bin/env python3
"""Draws the image slider's default bitmaps and the two slider cursors into
assets/slider/, and the progress window's picture into assets/:

  W95_HTB.bmp   40 x 13, the horizontal thumb: two 20 x 13 states side by
                side (normal, pressed), a button with a point at the bottom.
  W95_HRL.bmp   10 x 8, the horizontal ruler: a dark groove with a
                one-pixel frame; 2-pixel end caps, the middle tiles.
  W95_VTB.bmp   26 x 20, the vertical thumb: two 13 x 20 states, a button
                with a point on the right.
  W95_VRL.bmp   8 x 10, the vertical ruler.
  RX_HANDCUR.cur, RX_DRAGCUR.cur   32 x 32 monochrome cursors (an open and
                a closed hand), hot spot in the palm.
  progress.png  48 x 48, 32-bit with straight alpha: a round badge with a
                waveform, the picture of the "Processing..." window.

Pixels the slider must not show are magenta: a bitmap's transparent colour
is its bottom-left pixel, which is magenta in all four bitmaps.

The files are committed; the build only compiles them into the resources.
Run this again after changing it (python3 alone, no other tools); the same
script writes the same bytes.
"""
import math
import os
import struct
import sys
import zlib

from bmpfile import bmp_bytes

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
FACE = (212, 208, 200)
LIGHT = (241, 239, 226)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
BLACK = (0, 0, 0)
PRESSED = (186, 198, 220)


def write_bmp(path, pixels):
    """pixels: rows top to bottom of (r, g, b); written as a 24-bit BMP."""
    with open(path, "wb") as f:
        f.write(bmp_bytes(pixels))


def canvas(width, height, colour=MAGENTA):
    return [[colour] * width for _ in range(height)]


def thumb_horizontal(pressed):
    """20 x 13: a raised button, its last three rows narrowing to a point."""
    w, h = 20, 13
    p = canvas(w, h)
    face = PRESSED if pressed else FACE
    body = 9  # rows 0..8 are the box, 9..12 the point
    for y in range(h):
        if y < body:
            left, right = 0, w - 1
        else:
            k = y - body + 1
            left, right = 2 * k, w - 1 - 2 * k
        for x in range(left, right + 1):
            p[y][x] = face
        # Light top-left edges, dark bottom-right edges.
        p[y][left] = LIGHT if not pressed else SHADOW
        p[y][right] = DARK if not pressed else LIGHT
        if y < body and right - 1 > left:
            p[y][right - 1] = SHADOW if not pressed else face
    for x in range(w):
        p[0][x] = LIGHT if not pressed else SHADOW
    # The grip: three short grooves in the middle.
    for gx in (7, 10, 13):
        for gy in range(3, 7):
            p[gy][gx] = SHADOW
            p[gy][gx - 1] = WHITE if not pressed else face
    return p


def thumb_vertical(pressed):
    """13 x 20: a raised button, its last columns narrowing to a point on the
    right; the corner pixels are left out so the bottom-left one is magenta."""
    w, h = 13, 20
    p = canvas(w, h)
    face = PRESSED if pressed else FACE
    body = 9
    for x in range(w):
        if x < body:
            top, bottom = 0, h - 1
        else:
            k = x - body + 1
            top, bottom = 2 * k, h - 1 - 2 * k
        for y in range(top, bottom + 1):
            p[y][x] = face
        p[top][x] = LIGHT if not pressed else SHADOW
        p[bottom][x] = DARK if not pressed else LIGHT
    for y in range(h):
        p[y][0] = LIGHT if not pressed else SHADOW
    for gy in (7, 10, 13):
        for gx in range(3, 7):
            p[gy][gx] = SHADOW
            p[gy - 1][gx] = WHITE if not pressed else face
    p[0][0] = MAGENTA
    p[h - 1][0] = MAGENTA
    return p


def side_by_side(a, b):
    return [ra + rb for ra, rb in zip(a, b)]


def ruler(length, breadth, horizontal):
    """A dark groove with a one-pixel frame; magenta corners."""
    w, h = (length, breadth) if horizontal else (breadth, length)
    p = canvas(w, h, BLACK)
    for y in range(h):
        for x in range(w):
            edge_top = y == 0
            edge_left = x == 0
            edge_bottom = y == h - 1
            edge_right = x == w - 1
            if edge_top or edge_left:
                p[y][x] = SHADOW
            elif edge_bottom or edge_right:
                p[y][x] = WHITE
            elif y == 1 or x == 1:
                p[y][x] = DARK
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        p[y][x] = MAGENTA
    return p


HAND = [
    "..........XX....................",
    ".........X..XX..................",
    ".........X..X.X.................",
    ".........X..X..XX...............",
    "....XX...X..X..X.X..............",
    "....X.X..X..X..X..X.............",
    "....X..X.X..X..X..X.............",
    ".....X..XX..X..X..X.............",
    ".....X...X.....X..X.............",
    "..XX.X...X........X.............",
    "..X.XX............X.............",
    "..X..X............X.............",
    "...X..............X.............",
    "...X.............X..............",
    "....X............X..............",
    "....X...........X...............",
    ".....X..........X...............",
    ".....X..........X...............",
    "......XXXXXXXXXX................",
]

FIST = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    ".....XX.XX.XX...................",
    "....X..X..X..XX.................",
    "....X.........XX................",
    ".....X........X.X...............",
    "...XXX..........X...............",
    "..X.............X...............",
    "..X.............X...............",
    "...X............X...............",
    "...X...........X................",
    "....X..........X................",
    "....X.........X.................",
    ".....X........X.................",
    ".....X........X.................",
    "......XXXXXXXXX.................",
]


def write_cursor(path, art, hot_x, hot_y, filled=True):
    """A 32 x 32 monochrome .cur: outline black, inside white, outside
    transparent (AND 1, XOR 0). filled: the inside of each row is everything
    between its first and last "X"; otherwise the art says it pixel by pixel
    ("X" black, "o" white, anything else transparent)."""
    size = 32
    rows = [r.ljust(size, ".") for r in art] + ["." * size] * (size - len(art))
    # Fill the inside: per row, between the first and last outline pixel.
    inside = []
    for r in rows:
        xs = [i for i, c in enumerate(r) if c == "X"]
        inside.append((xs[0], xs[-1]) if xs else None)

    def bits(fn):
        out = bytearray()
        for y in reversed(range(size)):  # bottom-up
            for byte in range(size // 8):
                v = 0
                for bit in range(8):
                    x = byte * 8 + bit
                    if fn(x, y):
                        v |= 0x80 >> bit
                out.append(v)
        return out

    def opaque(x, y):
        if not filled:
            return rows[y][x] in "Xo"
        span = inside[y]
        return span is not None and span[0] <= x <= span[1]

    # XOR: 1 (white) inside, 0 (black) on the outline and outside.
    xor = bits(lambda x, y: opaque(x, y) and rows[y][x] != "X")
    # AND: 0 where the cursor shows, 1 where the screen shows through.
    andm = bits(lambda x, y: not opaque(x, y))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + andm
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def write_png(path, width, height, rgba_rows):
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def progress_picture():
    """A blue disc with an anti-aliased edge and white waveform bars."""
    size = 48
    c = (size - 1) / 2.0
    radius = 22.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            a = max(0.0, min(1.0, radius + 0.5 - d))
            shade = 0.75 + 0.25 * (1 - y / size)
            r, g, b = int(30 * shade), int(100 * shade), int(190 * shade)
            # Waveform bars: 7 bars, 4 px wide, 2 px apart, heights from a sine.
            bx = x - 7
            if 0 <= bx < 7 * 6 - 2 and bx % 6 < 4:
                i = bx // 6
                half = int(4 + 10 * abs(math.sin(0.9 * i + 0.6)))
                if abs(y - c) <= half:
                    r, g, b = 255, 255, 255
            row.append((r, g, b, int(round(a * 255))))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "slider")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "W95_HTB.bmp"), side_by_side(thumb_horizontal(False), thumb_horizontal(True)))
    write_bmp(os.path.join(out, "W95_HRL.bmp"), ruler(10, 8, True))
    write_bmp(os.path.join(out, "W95_VTB.bmp"), side_by_side(thumb_vertical(False), thumb_vertical(True)))
    write_bmp(os.path.join(out, "W95_VRL.bmp"), ruler(10, 8, False))
    write_cursor(os.path.join(out, "RX_HANDCUR.cur"), HAND, 9, 9)
    write_cursor(os.path.join(out, "RX_DRAGCUR.cur"), FIST, 9, 10)
    write_png(os.path.join(here, "progress.png"), 48, 48, progress_picture())
    return 0


if __name__ == "__main__":
    sys.exit(main())
