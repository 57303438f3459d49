#!/usr/bin/env python3
"""Draws the six row-indicator pictures of the look-and-feel painters into
assets/painters/, each 8 x 9 pixels and 4 bits per pixel, black on white
(the program masks the white out):

  CX_ARROWBITMAP.bmp       a triangle pointing right (the current row)
  CX_EDITBITMAP.bmp        an I-beam (the row being edited)
  CX_INSERTBITMAP.bmp      an asterisk (the new row)
  CX_MULTIDOTBITMAP.bmp    a round dot (a selected row)
  CX_MULTIARROWBITMAP.bmp  a small triangle and a dot (the current selected row)
  CX_FILTERBITMAP.bmp      a funnel (the filter row)

The files are committed; the build only compiles them into the resources
(painters.rc, type BITMAP). Run this again after changing it (python3
alone); the same script writes the same bytes.
"""
import os
import sys

from bmpfile import bmp4_bytes

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
WIDTH, HEIGHT = 8, 9


def picture(rows):
    """rows: HEIGHT strings of WIDTH characters, '#' black, '.' white."""
    assert len(rows) == HEIGHT and all(len(r) == WIDTH for r in rows)
    return [[BLACK if c == "#" else WHITE for c in row] for row in rows]


PICTURES = {
    "CX_ARROWBITMAP.bmp": [
        "........",
        "..#.....",
        "..##....",
        "..###...",
        "..####..",
        "..###...",
        "..##....",
        "..#.....",
        "........",
    ],
    "CX_EDITBITMAP.bmp": [
        "..##.##.",
        "....#...",
        "....#...",
        "....#...",
        "....#...",
        "....#...",
        "....#...",
        "....#...",
        "..##.##.",
    ],
    "CX_INSERTBITMAP.bmp": [
        "........",
        "...#....",
        ".#.#.#..",
        "..###...",
        ".#####..",
        "..###...",
        ".#.#.#..",
        "...#....",
        "........",
    ],
    "CX_MULTIDOTBITMAP.bmp": [
        "........",
        "........",
        "...##...",
        "..####..",
        "..####..",
        "...##...",
        "........",
        "........",
        "........",
    ],
    "CX_MULTIARROWBITMAP.bmp": [
        "........",
        "#.......",
        "##......",
        "###..##.",
        "####.##.",
        "###..##.",
        "##......",
        "#.......",
        "........",
    ],
    "CX_FILTERBITMAP.bmp": [
        "........",
        "#######.",
        ".#####..",
        "..###...",
        "...#....",
        "...#....",
        "...#....",
        "...#....",
        "........",
    ],
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "painters")
    os.makedirs(out, exist_ok=True)
    for name, rows in PICTURES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp4_bytes(picture(rows)))


if __name__ == "__main__":
    main()
