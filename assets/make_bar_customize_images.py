#!/usr/bin/env python3
"""Draws the small pictures of the Customize dialog's command buttons into
assets/barcustomize/, 16 x 16 at 8 bits per pixel on a magenta background
that the dialog's image list takes as transparent, in the order of the
list:

  DXBARCUSTOMIZECATEGORIES.bmp  a yellow folder (the categories);
  DXBARCUSTOMIZECOMMANDS.bmp    a grey button face (the commands);
  DXBARCUSTOMIZEMOVEUP.bmp      a blue arrow pointing up (Move Up);
  DXBARCUSTOMIZEMOVEDOWN.bmp    a blue arrow pointing down (Move Down);
  DXBARCUSTOMIZEADDITEM.bmp     a green plus (Add Item);
  DXBARCUSTOMIZEDELETEITEM.bmp  a red cross (Delete Item).

The files are committed; the build only compiles them into the resources
(barcustomize.rc). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os
import sys

from bmpfile import framed_rect as rect, square, write_bmp8_pictures

MAGENTA = (255, 0, 255)
GREY = (128, 128, 128)
FACE = (212, 208, 200)
WHITE = (255, 255, 255)
YELLOW = (255, 214, 90)
DARK_YELLOW = (176, 128, 32)
BLUE = (0, 64, 192)
RED = (200, 24, 24)
GREEN = (0, 140, 40)


def canvas():
    return square(16, MAGENTA)


def categories():
    p = canvas()
    rect(p, 1, 3, 7, 5, YELLOW, DARK_YELLOW)
    rect(p, 1, 5, 14, 13, YELLOW, DARK_YELLOW)
    return p


def commands():
    p = canvas()
    rect(p, 1, 4, 14, 11, FACE, GREY)
    for x in range(2, 14):
        p[5][x] = WHITE
    return p


def arrow(up):
    """A shaft two pixels wide under (or over) a triangle head."""
    p = canvas()
    for i in range(6):
        y = 2 + i if up else 13 - i
        for x in range(7 - i, 9 + i):
            p[y][x] = BLUE
    for y in (range(8, 14) if up else range(2, 8)):
        p[y][7] = BLUE
        p[y][8] = BLUE
    return p


def add_item():
    p = canvas()
    for d in range(-5, 6):
        for w in (7, 8):
            p[w][8 + d] = GREEN
            p[8 + d][w] = GREEN
    return p


def delete_item():
    p = canvas()
    for i in range(3, 13):
        for w in (0, 1):
            p[i][i + w] = RED
            p[i][15 - i - w] = RED
    return p


PICTURES = {
    "DXBARCUSTOMIZECATEGORIES": categories,
    "DXBARCUSTOMIZECOMMANDS": commands,
    "DXBARCUSTOMIZEMOVEUP": lambda: arrow(True),
    "DXBARCUSTOMIZEMOVEDOWN": lambda: arrow(False),
    "DXBARCUSTOMIZEADDITEM": add_item,
    "DXBARCUSTOMIZEDELETEITEM": delete_item,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp8_pictures(os.path.join(here, "barcustomize"), PICTURES)
    return 0


if __name__ == "__main__":
    sys.exit(main())
