#!/usr/bin/env python3
"""Draws the control library's 18 cursors into assets/controlcursors/ as
32 x 32 monochrome .cur files (outline black, inside white, the rest
transparent), each with its hot spot where its picture points:

  CX_DRAGCOPYCURSOR       arrow with a plus box          hot spot: arrow tip
  CX_FULLSCROLLCURSOR     four-way arrows around a dot   centre
  CX_HORSCROLLCURSOR      left and right arrows          centre
  CX_VERSCROLLCURSOR      up and down arrows             centre
  CX_UPSCROLLCURSOR       arrow up                       centre
  CX_RIGHTSCROLLCURSOR    arrow right                    centre
  CX_DOWNSCROLLCURSOR     arrow down                     centre
  CX_LEFTSCROLLCURSOR     arrow left                     centre
  CX_REMOVECURSOR         arrow with a cross box         arrow tip
  CX_VERTSIZECURSOR       up-down sizing bar             centre
  CX_HORZSIZECURSOR       left-right sizing bar          centre
  CX_MULTIDRAGCURSOR      arrow with two stacked boxes   arrow tip
  CX_NODROPCURSOR         a ring                         centre
  CX_DRAGCURSOR           arrow with a box               arrow tip
  CX_COLORPICKERCURSOR    a pipette                      its point (bottom left)
  CX_MULTIDRAGCOPYCURSOR  arrow with two boxes, a plus   arrow tip
  CX_HANDCURSOR           an open hand                   finger tip
  CX_HANDDRAGCURSOR       a closed hand                  its centre

The files are committed; the build only compiles them into the resources
(controlcursors.rc). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os
import sys

from make_slider_images import FIST, HAND, write_cursor

SIZE = 32


def blank():
    return [["."] * SIZE for _ in range(SIZE)]


def rows(grid):
    return ["".join(r) for r in grid]


def dot(grid, x, y):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        grid[y][x] = "X"


def pointer(grid):
    """The standard arrow, tip at (0, 0), as an outline."""
    for y in range(17):
        dot(grid, 0, y)
        dot(grid, min(y, 11), y)
    for x in range(0, 5):
        dot(grid, x, 16 - x)
    for y in range(12, 20):
        dot(grid, 7 + (y - 12) // 2, y)


def box(grid, left, top, size):
    for i in range(size):
        dot(grid, left + i, top)
        dot(grid, left + i, top + size - 1)
        dot(grid, left, top + i)
        dot(grid, left + size - 1, top + i)


def plus(grid, cx, cy, arm):
    for i in range(-arm, arm + 1):
        dot(grid, cx + i, cy)
        dot(grid, cx, cy + i)


def cross(grid, cx, cy, arm):
    for i in range(-arm, arm + 1):
        dot(grid, cx + i, cy + i)
        dot(grid, cx + i, cy - i)


def triangle(grid, cx, cy, direction, half=5):
    """A filled-outline triangle pointing in direction, its tip at (cx, cy)."""
    dx, dy = direction
    for i in range(half + 1):
        for j in (-i, i):
            if dx:
                dot(grid, cx - dx * i, cy + j)
            else:
                dot(grid, cx + j, cy - dy * i)
    for j in range(-half, half + 1):
        if dx:
            dot(grid, cx - dx * half, cy + j)
        else:
            dot(grid, cx + j, cy - dy * half)


def arrows(directions, centre_dot=True):
    grid = blank()
    c = 15
    for d in directions:
        triangle(grid, c + d[0] * 12, c + d[1] * 12, d)
    if centre_dot:
        box(grid, c - 1, c - 1, 3)
    return rows(grid)


def pointer_with(extra):
    grid = blank()
    pointer(grid)
    extra(grid)
    return rows(grid)


def size_bar(vertical):
    grid = blank()
    c = 15
    for i in range(-3, 4):
        for j in (-1, 1):
            if vertical:
                dot(grid, c + i * 2, c + j)
            else:
                dot(grid, c + j, c + i * 2)
    for d in ((0, -1), (0, 1)) if vertical else ((-1, 0), (1, 0)):
        triangle(grid, c + d[0] * 10, c + d[1] * 10, d, 4)
    return rows(grid)


def ring():
    grid = blank()
    c = 15
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - c) ** 2 + (y - c) ** 2
            if 9 ** 2 <= d <= 11 ** 2:
                dot(grid, x, y)
    cross(grid, c, c, 6)
    return rows(grid)


def pipette():
    grid = blank()
    for i in range(20):
        dot(grid, 1 + i, 30 - i)
        dot(grid, 3 + i, 30 - i)
    box(grid, 21, 4, 7)
    return rows(grid)


CURSORS = [
    ("CX_DRAGCOPYCURSOR", pointer_with(lambda g: (box(g, 14, 20, 9), plus(g, 18, 24, 2))), 0, 0),
    ("CX_FULLSCROLLCURSOR", arrows([(0, -1), (1, 0), (0, 1), (-1, 0)]), 15, 15),
    ("CX_HORSCROLLCURSOR", arrows([(1, 0), (-1, 0)]), 15, 15),
    ("CX_VERSCROLLCURSOR", arrows([(0, -1), (0, 1)]), 15, 15),
    ("CX_UPSCROLLCURSOR", arrows([(0, -1)]), 15, 15),
    ("CX_RIGHTSCROLLCURSOR", arrows([(1, 0)]), 15, 15),
    ("CX_DOWNSCROLLCURSOR", arrows([(0, 1)]), 15, 15),
    ("CX_LEFTSCROLLCURSOR", arrows([(-1, 0)]), 15, 15),
    ("CX_REMOVECURSOR", pointer_with(lambda g: (box(g, 14, 20, 9), cross(g, 18, 24, 2))), 0, 0),
    ("CX_VERTSIZECURSOR", size_bar(True), 15, 15),
    ("CX_HORZSIZECURSOR", size_bar(False), 15, 15),
    ("CX_MULTIDRAGCURSOR", pointer_with(lambda g: (box(g, 14, 20, 8), box(g, 17, 23, 8))), 0, 0),
    ("CX_NODROPCURSOR", ring(), 15, 15),
    ("CX_DRAGCURSOR", pointer_with(lambda g: box(g, 14, 20, 9)), 0, 0),
    ("CX_COLORPICKERCURSOR", pipette(), 1, 30),
    ("CX_MULTIDRAGCOPYCURSOR",
     pointer_with(lambda g: (box(g, 14, 20, 8), box(g, 17, 23, 9), plus(g, 21, 27, 2))), 0, 0),
    ("CX_HANDCURSOR", HAND, 9, 9),
    ("CX_HANDDRAGCURSOR", FIST, 9, 10),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "controlcursors")
    os.makedirs(out, exist_ok=True)
    for name, art, hot_x, hot_y in CURSORS:
        write_cursor(os.path.join(out, name + ".cur"), art, hot_x, hot_y)
    return 0


if __name__ == "__main__":
    sys.exit(main())
