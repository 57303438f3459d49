#!/usr/bin/env python3
"""Draws the seven lamps of the status bar's state-indicator panels into
assets/statusbar/, each 17 x 8 pixels and 4 bits per pixel: a rounded lamp
of its colour with a light highlight in its upper left, on the button-face
grey, with a dark rim.

  DXSTATUSBAR_GRAY.bmp    the lamp switched off
  DXSTATUSBAR_YELLOW.bmp  DXSTATUSBAR_BLUE.bmp    DXSTATUSBAR_GREEN.bmp
  DXSTATUSBAR_RED.bmp     DXSTATUSBAR_TEAL.bmp    DXSTATUSBAR_PURPLE.bmp

The files are committed; the build only compiles them into the resources
(statusbar.rc, type BITMAP). Run this again after changing it (python3
alone); the same script writes the same bytes.
"""
import os
import sys

from bmpfile import bmp4_bytes

WIDTH, HEIGHT = 17, 8
FACE = (192, 192, 192)
RIM = (64, 64, 64)

# Each lamp's colour: its body, and the highlight in its upper left.
LAMPS = {
    "DXSTATUSBAR_GRAY": ((128, 128, 128), (224, 224, 224)),
    "DXSTATUSBAR_YELLOW": ((255, 255, 0), (255, 255, 200)),
    "DXSTATUSBAR_BLUE": ((0, 0, 255), (160, 160, 255)),
    "DXSTATUSBAR_GREEN": ((0, 192, 0), (180, 255, 180)),
    "DXSTATUSBAR_RED": ((255, 0, 0), (255, 180, 180)),
    "DXSTATUSBAR_TEAL": ((0, 128, 128), (160, 224, 224)),
    "DXSTATUSBAR_PURPLE": ((128, 0, 128), (224, 160, 224)),
}

# The lamp's shape, '.' the face around it, '#' its rim, 'o' its body and
# '*' the highlight: a bar with rounded ends over the whole 17 x 8.
SHAPE = [
    "..." + "#" * 11 + "...",
    ".##" + "*" * 3 + "o" * 8 + "##.",
    "#" + "*" * 2 + "o" * 13 + "#",
    "#" + "*" + "o" * 14 + "#",
    "#" + "o" * 15 + "#",
    "#" + "o" * 15 + "#",
    ".##" + "o" * 11 + "##.",
    "..." + "#" * 11 + "...",
]


def picture(body, highlight):
    assert len(SHAPE) == HEIGHT and all(len(row) == WIDTH for row in SHAPE)
    colours = {".": FACE, "#": RIM, "o": body, "*": highlight}
    return [[colours[c] for c in row] for row in SHAPE]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "statusbar")
    os.makedirs(out, exist_ok=True)
    for name, (body, highlight) in LAMPS.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bmp4_bytes(picture(body, highlight)))


if __name__ == "__main__":
    main()
