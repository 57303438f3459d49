#!/usr/bin/env python3
"""Draws the navigation bar's three cursors into assets/navbarcursors/ as
32 x 32 monochrome .cur files (black and white on a transparent ground):

  dxNavBarDragCursor      an arrow over a small dotted rectangle   hot spot (0, 0)
  dxNavBarDragCopyCursor  the same with a small box holding a     (0, 0)
                          plus sign
  dxNavBarLinksCursor     a pointing hand                          (6, 0)

The drag cursors show while a link or group is dragged (moved or copied),
the hand over a link under the mouse.

The files are committed; the build only compiles them into the resources
(navbarcursors.rc). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os
import sys

from make_bar_cursors import arrow, blank, box, dotted_rectangle, plus
from make_slider_images import write_cursor

ARROW_TIP = (0, 0)
FINGER_TIP = (6, 0)

# The hand, its index finger pointing up with its tip at FINGER_TIP: "X"
# black outline, "o" white inside.
HAND = [
    ".....XX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooXXX",
    "....XooXooXXX",
    "....XooXooXooXX",
    ".XX.XooXooXooXoX",
    "XooXXooooooooXooX",
    "XoooXoooooooooooX",
    ".XooXoooooooooooX",
    "..XoooooooooooooX",
    "..XoooooooooooooX",
    "...XooooooooooooX",
    "...XoooooooooooX",
    "....XooooooooooX",
    "....XoooooooooX",
    ".....XooooooooX",
    ".....XXXXXXXXXX",
]


def drag_cursor(with_plus):
    grid = blank()
    dotted_rectangle(grid, ARROW_TIP[0] + 4, ARROW_TIP[1] + 17, 12, 8)
    arrow(grid, *ARROW_TIP)
    if with_plus:
        box(grid, 13, 22, 9)
        plus(grid, 17, 26, 2)
    return ["".join(row) for row in grid]


CURSORS = [
    ("dxNavBarDragCursor", drag_cursor(False), ARROW_TIP),
    ("dxNavBarDragCopyCursor", drag_cursor(True), ARROW_TIP),
    ("dxNavBarLinksCursor", HAND, FINGER_TIP),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "navbarcursors")
    os.makedirs(out, exist_ok=True)
    for name, art, (hot_x, hot_y) in CURSORS:
        write_cursor(os.path.join(out, name + ".cur"), art, hot_x, hot_y, filled=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
