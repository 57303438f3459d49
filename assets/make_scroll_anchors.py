#!/usr/bin/env python3
"""Draws the three anchor symbols of scrolling by the middle mouse button into
assets/scrollanchors/, each 32 x 32 pixels, 24 bits per pixel:

  CX_FULLSCROLLBITMAP  a round plate with arrows up, down, left and right
  CX_HORSCROLLBITMAP   the plate with arrows left and right
  CX_VERSCROLLBITMAP   the plate with arrows up and down

The plate is a light grey disc with a dark dot in its centre, the arrows dark
filled triangles near its rim; the corners outside the disc are white (the
window that shows a symbol is cut to an ellipse, so they never show). The
files are committed; the build only compiles them into the resources
(scrollanchors.rc). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os

from bmpfile import bmp_bytes

SIZE = 32
OUTSIDE = (255, 255, 255)
PLATE = (236, 236, 236)
INK = (64, 64, 64)

UP, DOWN, LEFT, RIGHT = (0, -1), (0, 1), (-1, 0), (1, 0)


def inside_disc(x, y):
    """The disc of diameter SIZE centred between the middle pixels."""
    c = (SIZE - 1) / 2
    r = SIZE / 2
    return (x - c) ** 2 + (y - c) ** 2 <= r * r


def in_arrow(x, y, direction):
    """A filled triangle pointing in direction, tip 3 pixels inside the rim,
    6 pixels long and 11 wide at its base."""
    dx, dy = direction
    c = (SIZE - 1) / 2
    # along: distance from the centre towards the tip; across: sideways.
    along = (x - c) * dx + (y - c) * dy
    across = abs((x - c) * dy - (y - c) * dx)
    tip = SIZE / 2 - 3
    depth = tip - along  # 0 at the tip, growing towards the centre
    return 0 <= depth <= 6 and across <= depth * 5 / 6 + 0.5


def in_dot(x, y):
    c = (SIZE - 1) / 2
    return (x - c) ** 2 + (y - c) ** 2 <= 2.5 ** 2


def symbol(directions):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not inside_disc(x, y):
                row.append(OUTSIDE)
            elif in_dot(x, y) or any(in_arrow(x, y, d) for d in directions):
                row.append(INK)
            else:
                row.append(PLATE)
        rows.append(row)
    return rows


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scrollanchors")
    os.makedirs(out, exist_ok=True)
    for name, directions in (
        ("CX_FULLSCROLLBITMAP.bmp", (UP, DOWN, LEFT, RIGHT)),
        ("CX_HORSCROLLBITMAP.bmp", (LEFT, RIGHT)),
        ("CX_VERSCROLLBITMAP.bmp", (UP, DOWN)),
    ):
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(symbol(directions)))


if __name__ == "__main__":
    main()
