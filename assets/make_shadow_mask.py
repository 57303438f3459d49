#!/usr/bin/env python3
"""Draws the drop shadow's mask into assets/shadow/:

  DXSHADOWMASK.png  16 x 16 black pixels whose alpha falls off across the
                    outer 5 pixels (from 43 at the edge up to 213 five
                    pixels in) and is 255 inside them. The shadow window
                    stretches it with those 5 pixels kept unstretched.

The file is committed; the build only compiles it into the resources
(shadow.rc, type PNG). Run this again after changing it (python3 alone); the
same script writes the same bytes.
"""
import os

from skinstream import png_bytes

SIZE = 16
MARGIN = 5


def alpha(x, y):
    """The alpha of a pixel: by its distance to the nearest edge."""
    distance = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
    if distance >= MARGIN:
        return 255
    return round(255 * (distance + 1) / (MARGIN + 1))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shadow")
    os.makedirs(out, exist_ok=True)
    rows = [[value for x in range(SIZE) for value in (0, 0, 0, alpha(x, y))] for y in range(SIZE)]
    with open(os.path.join(out, "DXSHADOWMASK.png"), "wb") as f:
        f.write(png_bytes(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
