#!/usr/bin/env python3
"""Writes a small resource-only module in the form of the shell's own style,
for the tests of the XP explorer bar: a "CPWEBVW.CSS" style text (resource
type 23) and bitmaps, each a solid colour of its own. The kinds:
- basic: the bitmaps 100 to 103, 112 and 114 (104 to 107 and 110 are left
  out, so that the views fall back to the others);
- full: every bitmap, 100 to 107, 110, 112 and 114, the signs 32-bit and
  opaque in their alpha byte;
- signs: the eight signs alone (32-bit, opaque), no caption or background.
Also the style texts the tests and the fuzz target's seeds share.

Usage: make_shell_style.py FOLDER [basic|full|signs]
       (writes FOLDER/shellstyle.rc and its files; basic by default)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets'))
sys.dont_write_bytecode = True  # nothing written into the source tree
import bmpfile  # noqa: E402

# The module's style text: "BODY ", "A ", "A:HOVER " and ".LEARNABOUTCAPTION "
# each set a size and a colour of their own, and ".LEARNABOUTBOX" a border.
MODULE_STYLE = (
    "\r\n  body {font-family: Tahoma; font-size: 8pt; color: #000000}\r\n"
    "a {font-size: 9pt; color: #215DC6; text-decoration: none}\r\n"
    "a:hover {font-size: 10pt; color: #428EFF; text-decoration: underline}\r\n"
    ".learnaboutcaption {font-size: 11pt; font-weight: bold; color: #0A246A}\r\n"
    ".learnaboutbox {border: 1px solid #7B9EBD}\r\n\r\n"
)

# (identifier, width, height, colour)
BITMAPS = [
    (100, 22, 22, (255, 0, 0)),
    (101, 22, 22, (0, 255, 0)),
    (102, 22, 22, (0, 0, 255)),
    (103, 22, 22, (255, 255, 0)),
    (112, 40, 25, (0, 128, 128)),
    (114, 16, 16, (128, 0, 128)),
]
# The special group's signs and caption of the full kind.
SPECIAL_BITMAPS = [
    (104, 22, 22, (255, 128, 0)),
    (105, 22, 22, (0, 128, 255)),
    (106, 22, 22, (128, 255, 0)),
    (107, 22, 22, (255, 0, 128)),
    (110, 40, 25, (64, 64, 192)),
]
SIGNS = range(100, 108)

# More style texts for the fuzz target's seeds: no selector, no line break,
# malformed colours, huge sizes, lone braces.
SEED_TEXTS = [
    MODULE_STYLE,
    "",
    "body{font-size:8pt}a{color:red}",
    "A:HOVER{color:red}\nA {color: white; font-weight: bold}\n",
    "a {color: #12345}\na:hover {color: #12G456}\n.learnaboutbox {border: 1px solid navy}",
    "body {font-size: 99999999999999999999pt; text-decoration: none}",
    "\t\r\n\x01 }{;:# \r\r\n\n",
    ".LEARNABOUTBOX {border: '#7B9EBD'}",
]


def main():
    folder = sys.argv[1]
    kind = sys.argv[2] if len(sys.argv) > 2 else 'basic'
    bitmaps = {'basic': BITMAPS, 'full': BITMAPS + SPECIAL_BITMAPS,
               'signs': [b for b in BITMAPS + SPECIAL_BITMAPS if b[0] in SIGNS]}[kind]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'cpwebvw.css'), 'wb') as f:
        f.write(MODULE_STYLE.encode('ascii'))
    lines = ['"CPWEBVW.CSS" 23 "cpwebvw.css"']
    for identifier, width, height, colour in sorted(bitmaps):
        name = 'bitmap%d.bmp' % identifier
        with open(os.path.join(folder, name), 'wb') as f:
            if kind != 'basic' and identifier in SIGNS:
                f.write(bmpfile.bmp32_bytes([[colour + (255,)] * width for _ in range(height)]))
            else:
                f.write(bmpfile.bmp_bytes([[colour] * width for _ in range(height)]))
        lines.append('%d BITMAP "%s"' % (identifier, name))
    with open(os.path.join(folder, 'shellstyle.rc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
