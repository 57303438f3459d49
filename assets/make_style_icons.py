#!/usr/bin/env python3
"""Draws the icons by which a style chooser shows the built-in look-and-feel
styles into assets/styleicons/: CX_LOOKANDFEELSTYLEICON_<STYLE>16.png
(16 x 16) and ...48.png (48 x 48) for FLAT, STANDARD, ULTRAFLAT, NATIVE and
OFFICE11. Each is an opaque square of the style's own colour inside a dark
one-pixel border, so the styles tell apart at a glance.

The files are committed; the build only compiles them into the resources
(styleicons.rc, type PNG). Run this again after changing it (python3 alone);
the same script writes the same bytes.
"""
import os

from skinstream import png_bytes

# The fill colour of each style's icons.
STYLE_COLOURS = {
    "FLAT": (0x4C, 0x9A, 0xD8),
    "STANDARD": (0x9C, 0x9C, 0x9C),
    "ULTRAFLAT": (0x3C, 0xB0, 0x6A),
    "NATIVE": (0xD8, 0x8A, 0x2C),
    "OFFICE11": (0x8A, 0x4C, 0xC8),
}
BORDER = (0x30, 0x30, 0x30)


def icon(colour, size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            row += list(BORDER if edge else colour) + [255]
        rows.append(row)
    return png_bytes(size, size, rows)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "styleicons")
    os.makedirs(out, exist_ok=True)
    for style, colour in STYLE_COLOURS.items():
        for size in (16, 48):
            name = "CX_LOOKANDFEELSTYLEICON_%s%d.png" % (style, size)
            with open(os.path.join(out, name), "wb") as f:
                f.write(icon(colour, size))


if __name__ == "__main__":
    main()
