#!/usr/bin/env python3
"""Draws the small bitmaps of the Office11 look into assets/office11/, 8 bits
per pixel:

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

and the navigation pane's six (navpane.rc), each on a magenta background
that the program makes transparent:

  DXNAVBAROFFICE11NAVPANEOVERFLOW.bmp      13 x 17, the overflow panel's
                                           customize button: a chevron
                                           pointing right over a small
                                           downward triangle.
  DXNAVBAROFFICE11NAVPANESPLITTER.bmp      37 x 5, the splitter's grip: a row
                                           of dots with a light shadow.
  DXNAVBAROFFICE11NAVPANEARROWUP.bmp       16 x 16, filled arrows pointing up
  DXNAVBAROFFICE11NAVPANEARROWDOWN.bmp     and down (the customize menu's
                                           "more" and "fewer" buttons).
  DXNAVBAROFFICE11NAVPANEDEFAULTLARGE.bmp  32 x 32 and 16 x 16, a plain
  DXNAVBAROFFICE11NAVPANEDEFAULTSMALL.bmp  folder: the picture of a group
                                           without an image of its own.

and the group-caption signs of two explorer-bar views (navbarsigns.rc):

  DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN.bmp  22 x 22, a white disc
  DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN.bmp    with soft grey edges
                                           on magenta and a double chevron in
                                           pure blue pointing up (collapse)
                                           or down (expand). The program
                                           recolours the blue; white stays
                                           white, magenta is transparent and
                                           the grey edge lets the background
                                           through.
  DXNAVBAROFFICE11COLLAPSESIGN.bmp         16 x 16, a body shaded from light
  DXNAVBAROFFICE11EXPANDSIGN.bmp           (top) to dark (bottom) with a
                                           black double chevron pointing up
                                           or down, on magenta (the pixel at
                                           (0, 0)). The program maps the
                                           body's red values onto two
                                           caption colours.

The files are committed; the build only compiles them into the resources
(office11.rc, navpane.rc, navbarsigns.rc). Run this again after changing it (python3 alone); the same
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


DARK = (64, 64, 64)
LIGHT = (255, 255, 255)
WHITE = (255, 255, 255)
FOLDER_BODY = (240, 200, 96)
FOLDER_TAB = (224, 176, 64)
FOLDER_EDGE = (160, 112, 32)


def blank(width, height):
    return [[MAGENTA] * width for _ in range(height)]


def navpane_overflow():
    pixels = blank(13, 17)
    # A double chevron pointing right, two pixels thick.
    for left in (2, 6):
        for i in range(4):
            for dx in (0, 1):
                pixels[2 + i][left + i + dx] = BLACK
                pixels[8 - i][left + i + dx] = BLACK
    # A triangle pointing down under it.
    for i in range(3):
        for x in range(3 + i, 10 - i):
            pixels[11 + i][x] = BLACK
    return pixels


def navpane_splitter():
    pixels = blank(37, 5)
    for x in range(1, 36, 4):
        pixels[1][x] = DARK
        pixels[1][x + 1] = DARK
        pixels[2][x] = DARK
        pixels[2][x + 1] = LIGHT
        pixels[2][x + 2] = LIGHT
        pixels[3][x + 1] = LIGHT
    return pixels


def navpane_arrow(up):
    pixels = blank(16, 16)
    # The head: rows 3 .. 9 widening by one pixel each side per row; the
    # shaft under it, columns 6 .. 9.
    rows = []
    for i in range(7):
        rows.append((3 + i, 7 - i, 8 + i))
    for y in range(10, 14):
        rows.append((y, 6, 9))
    for y, x0, x1 in rows:
        if not up:
            y = 15 - y
        for x in range(x0, x1 + 1):
            pixels[y][x] = BLACK
    return pixels


def navpane_folder(size):
    s = size // 16
    pixels = blank(size, size)
    tab = (2 * s, 3 * s, 7 * s, 5 * s)  # left, top, right, bottom
    body = (1 * s, 5 * s, 15 * s, 14 * s)
    for y in range(tab[1], tab[3]):
        for x in range(tab[0], tab[2]):
            pixels[y][x] = FOLDER_TAB
    for y in range(body[1], body[3]):
        for x in range(body[0], body[2]):
            edge = x in (body[0], body[2] - 1) or y in (body[1], body[3] - 1)
            pixels[y][x] = FOLDER_EDGE if edge else FOLDER_BODY
    return pixels


BLUE = (0, 0, 255)


def adv_sign(up):
    size = 22
    pixels = blank(size, size)
    centre = (size - 1) / 2.0
    # The disc: white inside radius 9, a soft grey ring out to 10.5.
    for y in range(size):
        for x in range(size):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            if d <= 9.0:
                pixels[y][x] = WHITE
            elif d <= 10.5:
                shade = 224 - int((d - 9.0) * 64)  # 224 fading to 128
                pixels[y][x] = (shade, shade, shade)
    # The double chevron, each arm two pixels thick, rows 6 .. 15.
    for top in (6, 10):
        for i in range(4):
            for dx in (0, 1):
                y = top + i
                if up:
                    y = top + 3 - i
                pixels[y][7 + i + dx] = BLUE
                pixels[y][14 - i - dx] = BLUE
    return pixels


def office11_sign(up):
    pixels = blank(16, 16)
    # The shaded body: rows 1 .. 14, columns 1 .. 14, corners cut.
    for y in range(1, 15):
        shade = 248 - (y - 1) * 8  # 248 at the top down to 144
        for x in range(1, 15):
            if (x in (1, 14)) and (y in (1, 14)):
                continue
            pixels[y][x] = (shade, shade, shade)
    for top in (4, 8):
        for i in range(3):
            y = top + i
            if up:
                y = top + 2 - i
            pixels[y][5 + i] = BLACK
            pixels[y][10 - i] = BLACK
    return pixels


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "office11")
    os.makedirs(out, exist_ok=True)
    files = {
        "DXSUBMENUEXPAND.bmp": submenu_expand(),
        "DXEXPANDBUTTON_MINUS.bmp": expand_button(False),
        "DXEXPANDBUTTON_PLUS.bmp": expand_button(True),
        "DXNAVBAROFFICE11NAVPANEOVERFLOW.bmp": navpane_overflow(),
        "DXNAVBAROFFICE11NAVPANESPLITTER.bmp": navpane_splitter(),
        "DXNAVBAROFFICE11NAVPANEARROWUP.bmp": navpane_arrow(True),
        "DXNAVBAROFFICE11NAVPANEARROWDOWN.bmp": navpane_arrow(False),
        "DXNAVBAROFFICE11NAVPANEDEFAULTLARGE.bmp": navpane_folder(32),
        "DXNAVBAROFFICE11NAVPANEDEFAULTSMALL.bmp": navpane_folder(16),
        "DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN.bmp": adv_sign(True),
        "DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN.bmp": adv_sign(False),
        "DXNAVBAROFFICE11COLLAPSESIGN.bmp": office11_sign(True),
        "DXNAVBAROFFICE11EXPANDSIGN.bmp": office11_sign(False),
    }
    for name, pixels in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp8_bytes(pixels))


if __name__ == "__main__":
    main()
