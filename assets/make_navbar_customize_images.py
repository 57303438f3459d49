#!/usr/bin/env python3
"""Draws the pictures of the navigation bar's customization window into
assets/navbarcustomize/, 16 x 16 at 8 bits per pixel on a magenta
background that the window's image lists take as transparent:

  DXNAVBARCUSTOMIZEGROUP.bmp        a yellow folder (a group node);
  DXNAVBARCUSTOMIZEITEM.bmp         a white page with grey lines (an item);
  DXNAVBARCUSTOMIZELINK.bmp         the page with a blue arrow at its
                                    bottom left (a link);
  DXNAVBARCUSTOMIZECOLLAPSEALL.bmp  two stacked boxes with a minus;
  DXNAVBARCUSTOMIZEEXPANDALL.bmp    two stacked boxes with a plus;
  DXNAVBARCUSTOMIZEDELETE.bmp       a red cross;
  DXNAVBARCUSTOMIZEADDGROUP.bmp     the folder with a green plus.

The files are committed; the build only compiles them into the resources
(navbarcustomize.rc). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os
import sys

from bmpfile import framed_rect as rect, square, write_bmp8_pictures

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
YELLOW = (255, 214, 90)
DARK_YELLOW = (176, 128, 32)
BLUE = (0, 64, 192)
RED = (200, 24, 24)
GREEN = (0, 140, 40)


def canvas():
    return square(16, MAGENTA)


def folder(p):
    rect(p, 1, 3, 7, 5, YELLOW, DARK_YELLOW)
    rect(p, 1, 5, 14, 13, YELLOW, DARK_YELLOW)


def page(p):
    rect(p, 3, 1, 12, 14, WHITE, GREY)
    for y in (4, 6, 8, 10):
        for x in range(5, 11):
            p[y][x] = GREY


def plus(p, cx, cy, colour, arm=3):
    for d in range(-arm, arm + 1):
        p[cy][cx + d] = colour
        p[cy + d][cx] = colour


def minus(p, cx, cy, colour, arm=3):
    for d in range(-arm, arm + 1):
        p[cy][cx + d] = colour


def group():
    p = canvas()
    folder(p)
    return p


def item():
    p = canvas()
    page(p)
    return p


def link():
    p = canvas()
    page(p)
    # An arrow pointing up and right from the bottom left corner.
    for i in range(6):
        p[14 - i][1 + i] = BLUE
        p[13 - i][1 + i] = BLUE
    for i in range(4):
        p[8][4 + i] = BLUE
        p[8 + i][7] = BLUE
    return p


def boxes(sign):
    p = canvas()
    rect(p, 4, 1, 14, 9, WHITE, GREY)
    rect(p, 1, 5, 11, 14, WHITE, BLACK)
    sign(p, 6, 9, BLACK)
    return p


def delete():
    p = canvas()
    for i in range(10):
        for w in (0, 1):
            p[3 + i][3 + i + w] = RED
            p[3 + i][12 - i - w] = RED
    return p


def add_group():
    p = canvas()
    folder(p)
    plus(p, 11, 11, GREEN, arm=3)
    for d in range(-3, 4):
        p[12][11 + d] = GREEN
        p[11 + d][12] = GREEN
    return p


PICTURES = {
    "DXNAVBARCUSTOMIZEGROUP": group,
    "DXNAVBARCUSTOMIZEITEM": item,
    "DXNAVBARCUSTOMIZELINK": link,
    "DXNAVBARCUSTOMIZECOLLAPSEALL": lambda: boxes(minus),
    "DXNAVBARCUSTOMIZEEXPANDALL": lambda: boxes(plus),
    "DXNAVBARCUSTOMIZEDELETE": delete,
    "DXNAVBARCUSTOMIZEADDGROUP": add_group,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp8_pictures(os.path.join(here, "navbarcustomize"), PICTURES)
    return 0


if __name__ == "__main__":
    sys.exit(main())
