#!/usr/bin/env python3
"""Draws the four window-command glyphs that the system-menu entry of a
maximized MDI child shows beside the predefined menu bitmaps (close,
restore, maximize, minimize) into assets/mdiglyphs/, 16 x 16 pixels at
24 bits, and writes assets/mdiglyphs.rc, which names them DXBARCLOSE,
DXBARRESTORE, DXBARMAXIMIZE and DXBARMINIMIZE (type BITMAP).

Each glyph is a black sign on a magenta ground; the ground colour is the
bottom-left pixel, which the bars take as the transparent colour. The
files are committed; the build only compiles them into the resources. Run
this again after changing it (python3 alone); the same script writes the
same bytes.
"""
import os

from bmpfile import bmp_bytes

SIZE = 16
GROUND = (255, 0, 255)
INK = (0, 0, 0)


def blank():
    return [[GROUND] * SIZE for _ in range(SIZE)]


def box(p, left, top, right, bottom, title=2):
    """An outlined window from (left, top) to (right, bottom) inclusive
    with a title bar title pixels high."""
    for x in range(left, right + 1):
        for y in range(top, top + title):
            p[y][x] = INK
        p[bottom][x] = INK
    for y in range(top, bottom + 1):
        p[y][left] = INK
        p[y][right] = INK


def close():
    p = blank()
    for i in range(4, 12):
        for d in (0, 1):
            p[i][i - 1 + d] = INK
            p[i][14 - i + d] = INK
    return p


def maximize():
    p = blank()
    box(p, 3, 3, 12, 11)
    return p


def restore():
    p = blank()
    box(p, 6, 2, 13, 8)
    box(p, 2, 6, 9, 12)
    # The front window hides what lies behind it.
    for y in range(8, 12):
        for x in range(3, 9):
            p[y][x] = GROUND
    return p


def minimize():
    p = blank()
    for x in range(4, 11):
        p[11][x] = INK
        p[12][x] = INK
    return p


GLYPHS = [("DXBARCLOSE", close), ("DXBARRESTORE", restore), ("DXBARMAXIMIZE", maximize),
          ("DXBARMINIMIZE", minimize)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "mdiglyphs")
    os.makedirs(folder, exist_ok=True)
    lines = ["// The window-command glyphs of the MDI system-menu entry, drawn by",
             "// make_mdi_glyphs.py (committed, like the pictures beside it)."]
    for name, draw in GLYPHS:
        file_name = name.lower() + ".bmp"
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(bmp_bytes(draw()))
        lines.append('%s BITMAP "mdiglyphs/%s"' % (name, file_name))
    with open(os.path.join(here, "mdiglyphs.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
