#!/usr/bin/env python3
"""Draws the glyphs of the extended bar items into assets/barextglyphs/,
24 bits per pixel, each on an olive background that the bottom-left pixel
names as transparent:

  DXBARCOLORCOMBO.bmp       16 x 16  four colour squares over a drop-down bar
  DXBARFONTNAMECOMBO.bmp    16 x 16  a letter "A" over a drop-down bar
  DXBARIMAGECOMBO.bmp       16 x 16  a small landscape over a drop-down bar
  DXBARTREEVIEWCOMBO.bmp    16 x 16  a small tree of three nodes over a drop-down bar
  DXBARDATECOMBO.bmp        16 x 16  a calendar page over a drop-down bar
  DXBARTRUETYPEFONT.bmp     12 x 12  the double "T" mark of TrueType faces
  DXBARNONTRUETYPEFONT.bmp  12 x 12  the mark of other faces (a small grid)

The items load the first five as their glyphs; the font-name combo draws
the two marks before each face. The files are committed; the build only
compiles them into the resources (barextglyphs.rc, type BITMAP). Run this
again after changing it (python3 alone); the same script writes the same
bytes.
"""
import os
import sys

from bmpfile import bmp_bytes

BACK = (128, 128, 0)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
FACE = (192, 192, 192)


def blank(size):
    return [[BACK] * size for _ in range(size)]


def fill(pixels, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            pixels[y][x] = colour


def frame(pixels, left, top, right, bottom, colour):
    for x in range(left, right):
        pixels[top][x] = colour
        pixels[bottom - 1][x] = colour
    for y in range(top, bottom):
        pixels[y][left] = colour
        pixels[y][right - 1] = colour


def from_shape(pixels, left, top, shape, colours):
    for y, row in enumerate(shape):
        for x, c in enumerate(row):
            if c in colours:
                pixels[top + y][left + x] = colours[c]


def combo_bar(pixels):
    """The edit box with its drop-down button along the glyph's bottom."""
    fill(pixels, 0, 11, 16, 16, WHITE)
    frame(pixels, 0, 11, 16, 16, GREY)
    fill(pixels, 11, 12, 15, 15, FACE)
    from_shape(pixels, 12, 13, ["###", ".#."], {"#": BLACK})


def color_combo():
    p = blank(16)
    squares = [((255, 0, 0), 1, 1), ((0, 160, 0), 6, 1), ((0, 0, 255), 11, 1), ((255, 255, 0), 1, 6)]
    for colour, x, y in squares:
        frame(p, x, y, x + 4, y + 4, BLACK)
        fill(p, x + 1, y + 1, x + 3, y + 3, colour)
    combo_bar(p)
    return p


LETTER_A = [
    "...##...",
    "..#..#..",
    ".#....#.",
    ".######.",
    "#......#",
    "#......#",
]


def font_name_combo():
    p = blank(16)
    from_shape(p, 4, 2, LETTER_A, {"#": BLACK})
    combo_bar(p)
    return p


def image_combo():
    p = blank(16)
    frame(p, 2, 0, 14, 10, BLACK)
    fill(p, 3, 1, 13, 9, (160, 208, 255))
    from_shape(p, 3, 4, ["......#...", ".#...###..", "###.######", "##########", "##########"],
               {"#": (0, 128, 0)})
    fill(p, 10, 2, 12, 4, (255, 224, 0))
    combo_bar(p)
    return p


def tree_view_combo():
    p = blank(16)
    # The lines: down from the root, across to its two children.
    for y in range(3, 9):
        p[y][3] = GREY
    for x in range(4, 7):
        p[5][x] = GREY
        p[8][x] = GREY
    for left, top in ((1, 0), (7, 4), (7, 7)):
        frame(p, left, top, left + 4, top + 3, BLACK)
        fill(p, left + 1, top + 1, left + 3, top + 2, WHITE)
    combo_bar(p)
    return p


def date_combo():
    p = blank(16)
    # A calendar page: a red band with two rings, then a grid of days.
    fill(p, 2, 1, 14, 10, WHITE)
    frame(p, 2, 1, 14, 10, BLACK)
    fill(p, 3, 2, 13, 4, (192, 0, 0))
    p[0][5] = BLACK
    p[0][10] = BLACK
    for y in (5, 7):
        for x in range(4, 13, 2):
            p[y][x] = GREY
    p[7][8] = (192, 0, 0)
    combo_bar(p)
    return p


TRUETYPE = [
    "#######.....",
    "#..#..#.....",
    "...#........",
    "...#########",
    "...#.#..#..#",
    "...#....#...",
    "..###...#...",
    "........#...",
    "........#...",
    "........#...",
    ".......###..",
    "............",
]

NON_TRUETYPE = [
    "............",
    ".#########..",
    ".#...#...#..",
    ".#...#...#..",
    ".#########..",
    ".#...#...#..",
    ".#...#...#..",
    ".#########..",
    ".#...#...#..",
    ".#...#...#..",
    ".#########..",
    "............",
]


def mark(shape, colour):
    p = blank(12)
    from_shape(p, 0, 0, shape, {"#": colour})
    return p


GLYPHS = {
    "DXBARCOLORCOMBO": color_combo,
    "DXBARFONTNAMECOMBO": font_name_combo,
    "DXBARIMAGECOMBO": image_combo,
    "DXBARTREEVIEWCOMBO": tree_view_combo,
    "DXBARDATECOMBO": date_combo,
    "DXBARTRUETYPEFONT": lambda: mark(TRUETYPE, GREY),
    "DXBARNONTRUETYPEFONT": lambda: mark(NON_TRUETYPE, BLACK),
}


def main():
    here = os.path.dirname(os.path.abspath(sys.argv[0]))
    out = os.path.join(here, "barextglyphs")
    os.makedirs(out, exist_ok=True)
    for name, draw in GLYPHS.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bmp_bytes(draw()))


if __name__ == "__main__":
    main()
