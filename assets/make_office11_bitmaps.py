#!/usr/bin/env python3
"""Draws the three small bitmaps of the Office11 look into assets/office11/,
8 bits per pixel:

  DXSUBMENUEXPAND.bmp        16 x 16, the bar menus' "more items" button: a
                             rounded square shaded from light (top) to dark
                             (bottom) with a black double chevron pointing
                             down, on a magenta background. The program
                             recolours the shaded pixels with the scheme's
                             colours: the largest red value becomes the light
                             colour, the smallest the dark one; the background
                             (the pixel at (0, 0)) and black stay.
  DXEXPANDBUTTON_MINUS.bmp   11 x 11, an expand button: a grey frame, a white
  DXEXPANDBUTTON_PLUS.bmp    to light grey face and a black minus or plus.

The files are committed; the build only compiles them into the resources
(office11.rc). Run this again after changing it (python3 alone); the same
script writes the same bytes.
"""
import os
import sys

from bmpfile import bmp8_bytes

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
FRAME = (128, 128, 128)


def submenu_expand():
    pixels = [[MAGENTA] * 16 for _ in range(16)]
    # The shaded square: rows 2 .. 13, columns 2 .. 13, corners cut.
    for y in range(2, 14):
        shade = 240 - (y - 2) * 8  # 240 at the top down to 152
        for x in range(2, 14):
            if (x in (2, 13)) and (y in (2, 13)):
                continue
            pixels[y][x] = (shade, shade, shade)
    # A double chevron pointing down, each arm one pixel thick.
    for top in (5, 9):
        for i in range(3):
            pixels[top + i][5 + i] = BLACK
            pixels[top + i][10 - i] = BLACK
    return pixels


def expand_button(plus):
    pixels = [[FRAME] * 11 for _ in range(11)]
    for y in range(1, 10):
        shade = 255 - (y - 1) * 4
        for x in range(1, 10):
            pixels[y][x] = (shade, shade, shade)
    for x in range(3, 8):
        pixels[5][x] = BLACK
    if plus:
        for y in range(3, 8):
            pixels[y][5] = BLACK
    return pixels


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "office11")
    os.makedirs(out, exist_ok=True)
    files = {
        "DXSUBMENUEXPAND.bmp": submenu_expand(),
        "DXEXPANDBUTTON_MINUS.bmp": expand_button(False),
        "DXEXPANDBUTTON_PLUS.bmp": expand_button(True),
    }
    for name, pixels in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp8_bytes(pixels))


if __name__ == "__main__":
    main()
