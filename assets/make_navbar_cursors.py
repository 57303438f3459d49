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
import sys

from make_bar_cursors import drag_cursor, plus, write_cursors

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


CURSORS = [
    ("dxNavBarDragCursor", drag_cursor(tip=ARROW_TIP), ARROW_TIP),
    ("dxNavBarDragCopyCursor", drag_cursor(plus, ARROW_TIP, (13, 22)), ARROW_TIP),
    ("dxNavBarLinksCursor", HAND, FINGER_TIP),
]


def main():
    return write_cursors("navbarcursors", CURSORS)


if __name__ == "__main__":
    sys.exit(main())
