#!/usr/bin/env python3
"""Draws the recording window's skin and writes it in every form the program
and its tests read, into assets/skin/:

  cool.ini     the skin text (ANSI, CR LF lines): VERSION, PICTURES,
               FORMINFO, SKINOBJECTS (none), SKINCONTROLS with the four
               descriptions gauge, button, checkradio and trackbar.
  cool.bmp     the one indexed picture, 138 x 193, 24-bit, 40-byte header:
                 x   0..19   the gauge's background (skinrect 0,0,19,193)
                 x  19..38   the gauge's progress bar (progressrect)
                 x  38..87   the button: normal, active, down and disabled
                             faces of 49 x 29 stacked from the top
                 x  87..101  the check box's 14 x 13 images: checked,
                             unchecked, active checked, active unchecked,
                             disabled checked, disabled unchecked
                 x 101..119  the track bar's groove (18 x 49)
                 x 119..137  the track bar's thumb (18 x 23) and its
                             active thumb below it
  cool.block   the stored skin: the stored stream (int32 2, five flag
               bytes 1, int32 1, the BMP, the text) deflated at level 9.
  cool.skn     int32 2, int32 length, the block.

and the test skins into tests/skin/data/ (each a block of the stored
stream, deflated at level 9): stored skins of versions 0, 1, 3 and 4 with
every main picture present, a damaged block, a block whose indexed picture
is not a BMP, a skin named with the bytes C3 A9, and a skin text without
FORMINFO (as an INI file beside its BMP).

The files are committed; the build only compiles them into the resources.
Run this again after changing it (python3 alone); the same script writes
the same bytes.
"""
import os
import struct
import zlib

from bmpfile import bmp_bytes

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN_DIR = os.path.join(HERE, "skin")
TEST_DIR = os.path.join(HERE, "..", "tests", "skin", "data")

WIDTH, HEIGHT = 138, 193


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def draw_picture():
    p = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]

    def put(x, y, c):
        p[y][x] = c

    def fill(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                put(x, y, c)

    # Gauge background: a dark well with a tick every 8 rows.
    for y in range(HEIGHT):
        for x in range(0, 19):
            edge = x in (0, 18) or y in (0, HEIGHT - 1)
            tick = y % 8 == 4 and x in (1, 2, 16, 17)
            put(x, y, (70, 74, 82) if edge else (90, 96, 104) if tick else (24, 26, 30))
    # Progress: red at the top, through amber, to green at the bottom.
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        colour = mix((230, 40, 30), (240, 200, 40), t * 2) if t < 0.5 else mix((240, 200, 40), (40, 200, 70), t * 2 - 1)
        for x in range(19, 38):
            shade = 0.75 if x in (19, 37) else 1.0
            put(x, y, tuple(int(c * shade) for c in colour))

    # Button faces: a rounded bevel around a flat face.
    faces = [((88, 100, 122), (150, 164, 190)),   # normal
             ((96, 120, 160), (176, 196, 230)),   # active
             ((60, 70, 90), (110, 122, 146)),     # down
             ((100, 100, 100), (150, 150, 150))]  # disabled
    for i, (dark, light) in enumerate(faces):
        y0 = i * 29
        for y in range(29):
            for x in range(49):
                if (x in (0, 48) and y in (0, 28)):
                    c = (0, 0, 0)
                elif x in (0, 48) or y in (0, 28):
                    c = dark
                elif y < 5:
                    c = mix(light, dark, y / 8)
                else:
                    c = mix(light, dark, 0.35 + 0.4 * (y - 5) / 23)
                put(38 + x, y0 + y, c)

    # Check images: a white box frame, a tick when checked.
    def check_image(y0, checked, frame, face, mark):
        for y in range(13):
            for x in range(14):
                border = x in (0, 13) or y in (0, 12)
                put(87 + x, y0 + y, frame if border else face)
        if checked:
            for i in range(4):
                put(87 + 3 + i, y0 + 5 + i, mark)
                put(87 + 3 + i, y0 + 6 + i, mark)
            for i in range(5):
                put(87 + 7 + i, y0 + 8 - i * 1 - 1, mark)
                put(87 + 7 + i, y0 + 9 - i * 1 - 1, mark)
    normal = ((220, 224, 230), (30, 34, 40), (255, 255, 255))
    active = ((255, 255, 255), (50, 70, 110), (255, 255, 255))
    disabled = ((120, 120, 120), (40, 40, 40), (130, 130, 130))
    for i, (style, checked) in enumerate([(normal, True), (normal, False), (active, True),
                                          (active, False), (disabled, True), (disabled, False)]):
        check_image(i * 13, checked, *style)
    fill(87, 78, 101, HEIGHT, (0, 0, 0))

    # Track bar groove: a dark slot in the middle, its bottom row closed.
    for y in range(49):
        for x in range(18):
            slot = 7 <= x <= 10
            c = (16, 18, 22) if slot else (40, 44, 50)
            if slot and x in (7, 10):
                c = (80, 86, 96)
            if y == 48:
                c = (80, 86, 96)
            put(101 + x, y, c)
    # Thumbs: a bevelled block with a grip line; the active one lighter.
    for j, (dark, light) in enumerate([((110, 116, 126), (200, 206, 214)), ((120, 140, 180), (220, 230, 250))]):
        y0 = j * 23
        for y in range(23):
            for x in range(18):
                if x in (0, 17) or y in (0, 22):
                    c = dark
                elif y == 11:
                    c = (60, 64, 72)
                else:
                    c = mix(light, dark, y / 30)
                put(119 + x, y0 + y, c)
    return p


INI_LINES = [
    "[VERSION]",
    "skinname=cool",
    "skinauthor=",
    "skincomments=The recording window's skin",
    "[PICTURES]",
    "activepicturescount=1",
    "0=cool.bmp",
    "[FORMINFO]",
    "clientrect=0,0,0,0",
    "[SKINOBJECTS]",
    "count=0",
    "[SKINCONTROLS]",
    "count=4",
    "0=gauge:gauge",
    "1=button:button",
    "2=checkradio:checkradio",
    "3=trackbar:trackbar",
    "[gauge]",
    "pictureindex=0",
    "maskpictureindex=-1",
    "skinrect=0,0,19,193",
    "lefttoppoint=0,0",
    "righttoppoint=0,0",
    "leftbottompoint=0,0",
    "rightbottompoint=0,0",
    "clientrect=0,0,19,193",
    "progressarea=0,0,19,193",
    "progressrect=19,0,38,193",
    "vertical=1",
    "fontname=Tahoma",
    "fontheight=13",
    "fontcolor=16777215",
    "[button]",
    "pictureindex=0",
    "maskpictureindex=-1",
    "skinrect=38,0,87,29",
    "lefttoppoint=3,5",
    "righttoppoint=45,5",
    "leftbottompoint=0,0",
    "rightbottompoint=0,0",
    "clientrect=3,5,46,25",
    "activeskinrect=38,29,87,58",
    "downskinrect=38,58,87,87",
    "disabledskinrect=38,87,87,116",
    "fontname=Tahoma",
    "fontheight=13",
    "fontcolor=16777215",
    "activefontcolor=16777215",
    "downfontcolor=14737632",
    "disabledfontcolor=10526880",
    "morphing=1",
    "morphkind=mkgradient",
    "[checkradio]",
    "pictureindex=0",
    "maskpictureindex=-1",
    "checkimagerect=87,0,101,13",
    "uncheckimagerect=87,13,101,26",
    "activecheckimagerect=87,26,101,39",
    "activeuncheckimagerect=87,39,101,52",
    "unenabledcheckimagerect=87,52,101,65",
    "unenableduncheckimagerect=87,65,101,78",
    "fontname=Tahoma",
    "fontheight=13",
    "fontcolor=16777215",
    "activefontcolor=16777215",
    "unenabledfontcolor=10526880",
    "framefontcolor=16777215",
    "[trackbar]",
    "pictureindex=0",
    "maskpictureindex=-1",
    "skinrect=101,0,119,49",
    "lefttoppoint=0,0",
    "righttoppoint=0,0",
    "leftbottompoint=0,48",
    "rightbottompoint=0,0",
    "clientrect=0,0,18,48",
    "trackarea=0,0,18,48",
    "buttonrect=119,0,137,23",
    "activebuttonrect=119,23,137,46",
    "vertical=1",
]


def text_bytes(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def stored_stream(version, mains, pictures, text):
    """mains: one BMP (or None) per main picture the version carries."""
    out = struct.pack("<i", version)
    for bmp in mains:
        out += b"\x01" if bmp is None else b"\x00" + bmp
    out += struct.pack("<i", len(pictures))
    for bmp in pictures:
        out += bmp
    return out + text


def block(stream):
    return zlib.compress(stream, 9)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def small_bmp(colour, width=4, height=3):
    return bmp_bytes([[colour] * width for _ in range(height)])


def main():
    picture = bmp_bytes(draw_picture())
    text = text_bytes(INI_LINES)
    skin = block(stored_stream(2, [None] * 5, [picture], text))
    write(os.path.join(SKIN_DIR, "cool.ini"), text)
    write(os.path.join(SKIN_DIR, "cool.bmp"), picture)
    write(os.path.join(SKIN_DIR, "cool.block"), skin)
    write(os.path.join(SKIN_DIR, "cool.skn"), struct.pack("<ii", 2, len(skin)) + skin)

    # Test skins: every main picture present and named, each its own size,
    # so a test sees which ones a version carries.
    names = ["picture", "inactivepicture", "mask", "rolluppicture", "rollupmask"]
    sized = {name: small_bmp((10 * i, 20, 30), width=i + 1) for i, name in enumerate(names)}
    named = text_bytes(["[VERSION]", "skinname=variant", "[PICTURES]"] +
                       [f"{name}={name}.bmp" for name in names] +
                       ["[SKINCONTROLS]", "count=1", "0=gauge:gauge", "[gauge]", "skinrect=0,0,2,2"])
    order = {1: ["picture", "mask", "rolluppicture", "rollupmask"],
             3: ["picture", "inactivepicture", "mask"],
             0: ["picture", "mask"],
             4: names}
    for version, carried in order.items():
        stream = stored_stream(version, [sized[n] for n in carried], [small_bmp((1, 2, 3))], named)
        write(os.path.join(TEST_DIR, f"version{version}.block"), block(stream))
    damaged = bytearray(skin)
    damaged[len(damaged) // 2] ^= 0xFF
    damaged[len(damaged) // 2 + 1] ^= 0x55
    write(os.path.join(TEST_DIR, "damaged.block"), bytes(damaged))
    not_bmp = b"BM" + struct.pack("<I", 60) + b"\0" * 54
    write(os.path.join(TEST_DIR, "badbmp.block"),
          block(stored_stream(2, [None] * 5, [not_bmp], text)))
    accented = b"[VERSION]\r\nskinname=\xc3\xa9\r\n[SKINCONTROLS]\r\ncount=0\r\n"
    write(os.path.join(TEST_DIR, "accented.block"), block(stored_stream(2, [None] * 5, [], accented)))
    without_form = [line for line in INI_LINES if line not in ("[FORMINFO]", "clientrect=0,0,0,0")]
    write(os.path.join(TEST_DIR, "noform.ini"), text_bytes(without_form))


if __name__ == "__main__":
    main()
