#!/usr/bin/env python3
"""Draws the native painter's two zoom glyphs into assets/painters/, each
12 x 12 pixels at 32 bits per pixel with an alpha channel:

  CX_ZOOMINBUTTONGLYPH.bmp   a plus
  CX_ZOOMOUTBUTTONGLYPH.bmp  a minus

Both are black bars two pixels thick and eight long, centred, on fully
transparent pixels. The files are committed; the build only compiles them
into the resources (painters.rc, type BITMAP). Run this again after changing
it (python3 alone); the same script writes the same bytes.
"""
import os

from bmpfile import bmp32_bytes

SIZE = 12
INK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def glyph(plus):
    """A horizontal bar on rows 5 and 6, columns 2 to 9; with plus also the
    vertical bar on columns 5 and 6, rows 2 to 9."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            across = 5 <= y <= 6 and 2 <= x <= 9
            down = plus and 5 <= x <= 6 and 2 <= y <= 9
            row.append(INK if across or down else CLEAR)
        rows.append(row)
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "painters")
    for name, plus in (("CX_ZOOMINBUTTONGLYPH.bmp", True), ("CX_ZOOMOUTBUTTONGLYPH.bmp", False)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp32_bytes(glyph(plus)))


if __name__ == "__main__":
    main()
