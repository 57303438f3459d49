#!/usr/bin/env python3
"""Draws the look-and-feel painter's two picture strips into assets/painters/:

  CX_BACKBUTTON.png        24 x 96: four 24 x 24 back-button pictures stacked
                           top to bottom for the normal, hot, pressed and
                           disabled states, each a disc of its own colour with
                           a white arrow pointing left.
  CX_COMMANDLINKGLYPH.png  20 x 40: two 20 x 20 command-link arrows stacked,
                           the normal one and the brighter hot one.

The files are committed; the build only compiles them into the resources
(painters.rc, type PNG). Run this again after changing it (python3 alone);
the same script writes the same bytes.
"""
import os

from skinstream import png_bytes

# Disc colours of the back button's states, top to bottom.
BACK_COLOURS = [(0x2F, 0x5F, 0xA8), (0x3F, 0x8F, 0xE0), (0x1C, 0x3A, 0x70), (0xA0, 0xA0, 0xA0)]
# Arrow colours of the command link's normal and hot pictures.
LINK_COLOURS = [(0x1E, 0x7A, 0x3C), (0x2E, 0xC0, 0x5E)]


def back_picture(colour, size=24):
    """A disc with a left-pointing arrow: head at the left, shaft to the right."""
    rows = []
    centre = (size - 1) / 2
    radius = size / 2 - 0.5
    for y in range(size):
        row = []
        for x in range(size):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= radius * radius
            head = 6 <= x <= 11 and abs(y - centre) <= x - 5.5
            shaft = 11 <= x <= 17 and 10 <= y <= 13
            if not inside:
                row += [0, 0, 0, 0]
            elif head or shaft:
                row += [255, 255, 255, 255]
            else:
                row += list(colour) + [255]
        rows.append(row)
    return rows


def link_picture(colour, size=20):
    """A right-pointing arrow: a shaft rows 8 to 11 and a head to the right."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            shaft = 3 <= x <= 12 and 8 <= y <= 11
            head = 12 <= x <= 17 and abs(y - 9.5) <= 17.5 - x
            row += (list(colour) + [255]) if shaft or head else [0, 0, 0, 0]
        rows.append(row)
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "painters")
    os.makedirs(out, exist_ok=True)
    back = [row for colour in BACK_COLOURS for row in back_picture(colour)]
    with open(os.path.join(out, "CX_BACKBUTTON.png"), "wb") as f:
        f.write(png_bytes(24, len(back), back))
    link = [row for colour in LINK_COLOURS for row in link_picture(colour)]
    with open(os.path.join(out, "CX_COMMANDLINKGLYPH.png"), "wb") as f:
        f.write(png_bytes(20, len(link), link))


if __name__ == "__main__":
    main()
