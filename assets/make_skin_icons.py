#!/usr/bin/env python3
"""Draws the two default skin icons into assets/skinicons/:

  small.png   16 x 16, 32-bit with straight alpha
  large.png   48 x 48, 32-bit with straight alpha

Both show a rounded swatch split into four colour squares, the picture a
skin without icons of its own is shown with. The files are committed; the
build only compiles them into the resources (skinicons.rc, type DXSKINS).
Run this again after changing it (python3 alone); the same script writes
the same bytes.
"""
import os

from skinstream import png_bytes

COLOURS = [(0x3B, 0x6E, 0xC4), (0xE0, 0x8A, 0x2C), (0x4C, 0xA8, 0x5A), (0xC4, 0x3B, 0x50)]


def icon(size):
    radius = max(2, size // 6)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            # Rounded corners: outside the quarter circles is transparent.
            cx = min(max(x, radius), size - 1 - radius)
            cy = min(max(y, radius), size - 1 - radius)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
            quadrant = (1 if x >= size // 2 else 0) + (2 if y >= size // 2 else 0)
            r, g, b = COLOURS[quadrant]
            row += [r, g, b, 255 if inside else 0]
        rows.append(row)
    return png_bytes(size, size, rows)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "skinicons")
    os.makedirs(out, exist_ok=True)
    for name, size in (("small.png", 16), ("large.png", 48)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon(size))


if __name__ == "__main__":
    main()
