#!/usr/bin/env python3
"""Draws the bar manager's four cursors into assets/barcursors/ as 32 x 32
monochrome .cur files (black and white on a transparent ground):

  DXBARDRAGCURSOR        an arrow over a small dotted rectangle   hot spot (6, 3)
  DXBARDRAGCOPYCURSOR    the same with a box holding a plus sign  (6, 3)
                         at its lower right
  DXBARDRAGNODROPCURSOR  the same with a box holding a cross      (6, 3)
  DXBAREDITSIZINGCURSOR  a horizontal double arrow through a      (9, 9)
                         vertical bar

The drag cursors show while an item is dragged in customizing mode (moved,
copied, or where it cannot be dropped); the sizing cursor over the sizing
edge of an item on a docked toolbar and while it is resized.

The files are committed; the build only compiles them into the resources
(barcursors.rc). Run this again after changing it (python3 alone); the same
script writes the same bytes.
"""
import os
import sys

from make_slider_images import write_cursor

SIZE = 32
ARROW_TIP = (6, 3)
SIZING_CENTRE = (9, 9)


def blank():
    return [["."] * SIZE for _ in range(SIZE)]


def put(grid, x, y, pixel):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        grid[y][x] = pixel


def arrow(grid, tip_x, tip_y):
    """The standard arrow, its tip at (tip_x, tip_y): a black outline with a
    white inside."""
    rows = [
        "X",
        "XX",
        "XoX",
        "XooX",
        "XoooX",
        "XooooX",
        "XoooooX",
        "XooooooX",
        "XoooooooX",
        "XooooooooX",
        "XoooooXXXXX",
        "XooXooX",
        "XoX XooX",
        "XX  XooX",
        "X    XooX",
        "     XooX",
        "      XX",
    ]
    for dy, row in enumerate(rows):
        for dx, pixel in enumerate(row):
            if pixel in "Xo":
                put(grid, tip_x + dx, tip_y + dy, pixel)


def dotted_rectangle(grid, left, top, width, height):
    """A rectangle of alternating black and white dots, seen on any ground."""
    for x in range(left, left + width):
        for y in (top, top + height - 1):
            put(grid, x, y, "X" if (x + y) % 2 == 0 else "o")
    for y in range(top, top + height):
        for x in (left, left + width - 1):
            put(grid, x, y, "X" if (x + y) % 2 == 0 else "o")


def box(grid, left, top, size):
    """A black square with a white inside."""
    for y in range(top, top + size):
        for x in range(left, left + size):
            edge = x in (left, left + size - 1) or y in (top, top + size - 1)
            put(grid, x, y, "X" if edge else "o")


def plus(grid, cx, cy, arm):
    for i in range(-arm, arm + 1):
        put(grid, cx + i, cy, "X")
        put(grid, cx, cy + i, "X")


def cross(grid, cx, cy, arm):
    for i in range(-arm, arm + 1):
        put(grid, cx + i, cy + i, "X")
        put(grid, cx + i, cy - i, "X")


def drag_cursor(sign=None, tip=ARROW_TIP, sign_box=(19, 22)):
    """The arrow with its tip at tip over a dotted rectangle below it; with
    a sign, a 9-pixel box at sign_box (its top left) holding it."""
    grid = blank()
    dotted_rectangle(grid, tip[0] + 4, tip[1] + 17, 12, 8)
    arrow(grid, *tip)
    if sign:
        box(grid, *sign_box, 9)
        sign(grid, sign_box[0] + 4, sign_box[1] + 4, 2)
    return ["".join(row) for row in grid]


def sizing_cursor():
    grid = blank()
    cx, cy = SIZING_CENTRE
    # The vertical bar: two black lines with white between them.
    for y in range(cy - 8, cy + 9):
        put(grid, cx - 1, y, "X")
        put(grid, cx, y, "o")
        put(grid, cx + 1, y, "X")
    for x in (cx - 1, cx, cx + 1):
        put(grid, x, cy - 9, "X")
        put(grid, x, cy + 9, "X")
    # The double arrow: a head at each end, and a shaft from the bar to
    # each head, open into it.
    for direction in (-1, 1):
        tip = cx + direction * 9
        for i in range(4):
            x = tip - direction * i
            for y in range(cy - i, cy + i + 1):
                put(grid, x, y, "X" if y in (cy - i, cy + i) or i == 3 else "o")
    for x in list(range(cx - 6, cx - 1)) + list(range(cx + 2, cx + 7)):
        put(grid, x, cy - 1, "X")
        put(grid, x, cy, "o")
        put(grid, x, cy + 1, "X")
    return ["".join(row) for row in grid]


CURSORS = [
    ("DXBARDRAGCURSOR", drag_cursor(), ARROW_TIP),
    ("DXBARDRAGCOPYCURSOR", drag_cursor(plus), ARROW_TIP),
    ("DXBARDRAGNODROPCURSOR", drag_cursor(cross), ARROW_TIP),
    ("DXBAREDITSIZINGCURSOR", sizing_cursor(), SIZING_CENTRE),
]


def write_cursors(folder, cursors):
    """Each (name, art, hot spot) of cursors as folder/name.cur beside this
    script, drawn pixel by pixel."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, folder)
    os.makedirs(out, exist_ok=True)
    for name, art, (hot_x, hot_y) in cursors:
        write_cursor(os.path.join(out, name + ".cur"), art, hot_x, hot_y, filled=False)
    return 0


def main():
    return write_cursors("barcursors", CURSORS)


if __name__ == "__main__":
    sys.exit(main())
