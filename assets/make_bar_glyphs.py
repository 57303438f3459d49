#!/usr/bin/env python3
"""Draws the glyphs of the main window's toolbar commands into
assets/barglyphs/, a 16 x 16 and a 32 x 32 picture of each, 32 bits per
pixel with an alpha channel (numbered files), and writes
assets/barglyphs.rc, which names them BARGLYPH16_<glyph> and
BARGLYPH32_<glyph> (type BITMAP). A glyph is named after the command it was
drawn for; the command's row in the command table (app/maincommands.cpp)
names its glyph, and the bar chrome (app/barchrome.cpp) loads the glyphs of
the toolbars' commands by those names into its two image lists.

Each glyph is a plain shape on transparent pixels: a rounded tile in the
colour of its toolbar group with one or two letters in white, or, for the
transport commands, the usual play, pause, stop and loop signs. The letters
come from the 5 x 7 pixel font below (doubled at 32 pixels). The files are
committed; the build only compiles them into the resources. Run this again
after changing it (python3 alone); the same script writes the same bytes.
"""
import os

from bmpfile import bmp32_bytes

# The commands of the File, Effect and Transport toolbars: letters, tile
# colour (r, g, b).
FILE = (46, 94, 170)
EDIT = (38, 128, 72)
SELECT = (176, 112, 24)
EFFECT = (118, 62, 150)
NOISE = (150, 60, 60)
GLYPHS = {
    "ActionNewFile": ("N", FILE),
    "ActionOpenFile": ("O", FILE),
    "ActionSaveFile": ("S", FILE),
    "ActionSaveAs": ("SA", FILE),
    "ActionUndo": ("UN", EDIT),
    "ActionRedo": ("RE", EDIT),
    "ActionCut": ("X", EDIT),
    "ActionCopy": ("C", EDIT),
    "ActionPasteMix": ("P", EDIT),
    "ActionCopyToNew": ("PN", EDIT),
    "ActionMixFile": ("M", EDIT),
    "ActionDelete": ("D", EDIT),
    "ActionTrim": ("T", EDIT),
    "dxBarButtonEffectClick": ("FX", EFFECT),
    "ActionSelectToStart": ("SS", SELECT),
    "ActionSelectToEnd": ("SE", SELECT),
    "ActionSelectSpecifiedTime": ("ST", SELECT),
    "ActionAddRegion": ("CU", SELECT),
    "dxBarButtonKeyboardClick": ("K", SELECT),
    "ActionEcho": ("EC", EFFECT),
    "dxBarButtonVibratoClick": ("VB", EFFECT),
    "ActionAmplify": ("AM", EFFECT),
    "ActionCrossFade": ("CF", EFFECT),
    "ActionFadeIn": ("FI", EFFECT),
    "ActionFadeOut": ("FO", EFFECT),
    "ActionDynamicRangeCompressor": ("CO", EFFECT),
    "ActionEnvelope": ("EN", EFFECT),
    "ActionNormalize": ("NO", EFFECT),
    "ActionChorus": ("CH", EFFECT),
    "ActionFlanger": ("FL", EFFECT),
    "ActionPhaser": ("PH", EFFECT),
    "ActionReverb": ("RV", EFFECT),
    "ActionSpeedChange": ("SP", EFFECT),
    "ActionPitchChange": ("PI", EFFECT),
    "dxBarButtonNotchFilterClick": ("NF", EFFECT),
    "dxBarButtonBandPassClick": ("BP", EFFECT),
    "dxBarButtonLowPassClick": ("LP", EFFECT),
    "ActionHighPass": ("HP", EFFECT),
    "dxBarButtonLowShelfClick": ("LS", EFFECT),
    "dxBarButtonHighShelfClick": ("HS", EFFECT),
    "dxBarButtonPeakEQClick": ("EQ", EFFECT),
    "ActionMixStereo": ("MS", EFFECT),
    "dxBarButtonInvertClick": ("IV", EFFECT),
    "ActionReverse": ("RS", EFFECT),
    "ActionNoiseReduction": ("NR", NOISE),
    "dxBarButtonCassetteNoiseReductionClick": ("CN", NOISE),
    "dxBarButtonVoiceBreathNoiseReductionClick": ("VN", NOISE),
}
# The transport signs (drawn below) and the record dot.
SIGNS = ["ActionRecord", "ActionPlay", "ActionPause", "ActionStop", "ActionPlayToEnd", "ActionLoopPlay"]

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
INK = (40, 40, 40, 255)
RED = (200, 30, 30, 255)


def blank(size):
    return [[CLEAR] * size for _ in range(size)]


def tile(pixels, colour):
    """A square with its corners cut, one pixel in from the edges (two at
    32 pixels)."""
    size = len(pixels)
    inset = size // 16
    cut = size // 8
    for y in range(inset, size - inset):
        for x in range(inset, size - inset):
            dx = min(x - inset, size - inset - 1 - x)
            dy = min(y - inset, size - inset - 1 - y)
            if dx + dy >= cut - 1:
                pixels[y][x] = colour + (255,)


def letters(pixels, text):
    """The letters in white, centred, one font pixel per pixel at 16 and
    two at 32; one column between letters."""
    size = len(pixels)
    scale = size // 16
    width = (len(text) * 6 - 1) * scale
    left = (size - width) // 2
    top = (size - 7 * scale) // 2
    for i, ch in enumerate(text):
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        pixels[top + row * scale + sy][left + (i * 6 + col) * scale + sx] = WHITE


def fill(pixels, inside, colour):
    size = len(pixels)
    for y in range(size):
        for x in range(size):
            if inside((x + 0.5) / size, (y + 0.5) / size):
                pixels[y][x] = colour


def triangle(x, y, left=0.25, right=0.75):
    """A triangle pointing right within the middle of the square."""
    if not left <= x <= right:
        return False
    half = 0.28 * (right - x) / (right - left)
    return abs(y - 0.5) <= half


def sign(name, size):
    pixels = blank(size)
    if name == "ActionRecord":
        fill(pixels, lambda x, y: (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.16, RED)
    elif name == "ActionPlay":
        fill(pixels, lambda x, y: triangle(x, y), INK)
    elif name == "ActionPause":
        fill(pixels, lambda x, y: 0.22 <= y <= 0.78 and (0.25 <= x <= 0.42 or 0.58 <= x <= 0.75), INK)
    elif name == "ActionStop":
        fill(pixels, lambda x, y: 0.25 <= x <= 0.75 and 0.25 <= y <= 0.75, INK)
    elif name == "ActionPlayToEnd":
        fill(pixels, lambda x, y: triangle(x, y, 0.2, 0.65) or (0.68 <= x <= 0.8 and 0.22 <= y <= 0.78), INK)
    elif name == "ActionLoopPlay":
        def ring(x, y):
            r = ((x - 0.5) ** 2 + (y - 0.5) ** 2) ** 0.5
            return 0.22 <= r <= 0.36 and not (x > 0.5 and y < 0.45)
        fill(pixels, lambda x, y: ring(x, y) or triangle(y, 1 - x, 0.12, 0.42) and x > 0.5, INK)
    return pixels


def glyph(name, size):
    if name in SIGNS:
        return sign(name, size)
    text, colour = GLYPHS[name]
    pixels = blank(size)
    tile(pixels, colour)
    letters(pixels, text)
    return pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "barglyphs")
    os.makedirs(out, exist_ok=True)
    lines = [
        "// The glyphs of the main window's toolbar commands, 16 and 32 pixels,",
        "// drawn by make_bar_glyphs.py (committed, like the pictures beside it).",
    ]
    # The folder holds only this script's output: pictures of commands that
    # were dropped or renumbered go.
    for stale in os.listdir(out):
        if stale.endswith(".bmp"):
            os.remove(os.path.join(out, stale))
    # The files are numbered in the order of the commands' names; the
    # resource script ties each number to its command.
    for number, name in enumerate(sorted(list(GLYPHS) + SIGNS)):
        for size in (16, 32):
            file = "glyph%02d_%d.bmp" % (number, size)
            with open(os.path.join(out, file), "wb") as f:
                f.write(bmp32_bytes(glyph(name, size)))
            lines.append('BARGLYPH%d_%s BITMAP "barglyphs/%s"' % (size, name, file))
    with open(os.path.join(here, "barglyphs.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
