#!/usr/bin/env python3
"""Makes the glyphs of the main window's toolbar commands into
assets/barglyphs/, a 16 x 16 and a 32 x 32 picture of each, 32 bits per
pixel with an alpha channel (numbered files), and writes
assets/barglyphs.rc, which names them BARGLYPH16_<glyph> and
BARGLYPH32_<glyph> (type BITMAP). A glyph is named after the command it was
made for; the command's row in the command table (app/maincommands.cpp)
names its glyph, and the bar chrome (app/barchrome.cpp) loads the glyphs of
the toolbars' commands by those names into its two image lists.

Three sources:
- The standard commands (files, clipboard, undo, the keyboard shortcuts)
  take the icons of the Tango icon theme (public domain), as Debian's
  package tango-icon-theme installs them (scripts/setup installs it):
  TANGO below names the file each command takes, in the theme's 16 and 32
  pixel folders. The PNG files are decoded here (8-bit RGBA, the form
  the theme ships) and copied pixel for pixel.
- The effects, the noise reduction and the selection and editing commands
  that the theme has no picture for are pictograms drawn below in one
  style: a blue waveform with the gesture of the command in orange (red
  for the noise commands, a tinted band for a selection or region), drawn
  at 8 x 8 samples per pixel, so that their edges are smooth in the alpha
  channel.
- The transport commands (record, play, pause, stop, play to end, loop
  play) are filled shapes drawn below in their own colours, so that an
  enabled button shows colour and a disabled one, faded to grey, does not.

The files are committed; the build only compiles them into the resources.
Run this again after changing it (python3 alone, with the theme installed);
the same script writes the same bytes.
"""
import math
import os
import struct
import sys
import zlib

from bmpfile import bmp32_bytes

TANGO_ROOT = "/usr/share/icons/Tango"

# The commands that take a Tango icon: the file below the theme's
# <size>x<size> folder.
TANGO = {
    "ActionNewFile": "actions/document-new.png",
    "ActionOpenFile": "actions/document-open.png",
    "ActionSaveFile": "actions/document-save.png",
    "ActionSaveAs": "actions/document-save-as.png",
    "ActionUndo": "actions/edit-undo.png",
    "ActionRedo": "actions/edit-redo.png",
    "ActionCut": "actions/edit-cut.png",
    "ActionCopy": "actions/edit-copy.png",
    "ActionPasteMix": "actions/edit-paste.png",
    "ActionCopyToNew": "actions/window-new.png",
    "ActionDelete": "actions/edit-delete.png",
    "dxBarButtonKeyboardClick": "apps/preferences-desktop-keyboard-shortcuts.png",
}


# --- Tango icons ----------------------------------------------------------------


def read_png(path):
    """The pixels of an 8-bit RGBA PNG file without interlacing: rows top to
    bottom of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError("%s: not 8-bit RGBA without interlacing" % path)
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return rows


def tango(name, size):
    path = os.path.join(TANGO_ROOT, "%dx%d" % (size, size), TANGO[name])
    if not os.path.exists(path):
        sys.exit("%s is missing: install the package tango-icon-theme (scripts/setup)" % path)
    pixels = read_png(path)
    if len(pixels) != size or len(pixels[0]) != size:
        sys.exit("%s is not %d x %d pixels" % (path, size, size))
    # Fully transparent pixels carry no colour.
    return [[p if p[3] else (0, 0, 0, 0) for p in row] for row in pixels]


# --- Pictograms -----------------------------------------------------------------

WAVE = (36, 84, 164)
FAINT = (36, 84, 164, 0.4)
ACCENT = (232, 116, 12)
NOISE = (200, 36, 36)
DARK = (60, 60, 60)
BAND = (120, 170, 235, 0.55)
REGION = (110, 190, 90, 0.55)
GREY = (110, 110, 110)

SAMPLES = 8


class Gradient:
    """An opaque colour that runs from top (r, g, b) at the height y0 to
    bottom at y1 (unit coordinates), the same above and below them."""

    def __init__(self, top, bottom, y0=0.0, y1=1.0):
        self.top, self.bottom, self.y0, self.y1 = top, bottom, y0, y1

    def at(self, y):
        t = max(0.0, min(1.0, (y - self.y0) / (self.y1 - self.y0)))
        return tuple(a + (b - a) * t for a, b in zip(self.top, self.bottom))


class Canvas:
    """A square picture drawn with shapes in unit coordinates ((0, 0) the
    top-left corner, (1, 1) the bottom-right), each pixel sampled
    SAMPLES x SAMPLES times; paint composes the shapes in order."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def paint(self, inside, colour, bounds=(0.0, 0.0, 1.0, 1.0), near=None):
        """inside(x, y) -> whether the point belongs to the shape; colour
        (r, g, b), (r, g, b, opacity) or a Gradient. near(left, top, right, bottom),
        when given, answers for a pixel's square a test for its samples
        (inside, or one that looks at less of the shape) or None when the
        shape misses the pixel."""
        shade = colour if isinstance(colour, Gradient) else None
        r, g, b = colour.top if shade else colour[:3]
        opacity = 1.0 if shade else colour[3] if len(colour) > 3 else 1.0
        n = self.size
        x0 = max(0, int(bounds[0] * n) - 1)
        y0 = max(0, int(bounds[1] * n) - 1)
        x1 = min(n, int(bounds[2] * n) + 2)
        y1 = min(n, int(bounds[3] * n) + 2)
        for py in range(y0, y1):
            for px in range(x0, x1):
                test = inside if near is None else near(px / n, py / n, (px + 1) / n, (py + 1) / n)
                if test is None:
                    continue
                hits = 0
                for sy in range(SAMPLES):
                    y = (py + (sy + 0.5) / SAMPLES) / n
                    for sx in range(SAMPLES):
                        if test((px + (sx + 0.5) / SAMPLES) / n, y):
                            hits += 1
                if not hits:
                    continue
                if shade:
                    r, g, b = shade.at((py + 0.5) / n)
                a = opacity * hits / (SAMPLES * SAMPLES)
                br, bg, bb, ba = self.pixels[py][px]
                out = a + ba * (1 - a)
                mix = lambda top, bottom: (top * a + bottom * ba * (1 - a)) / out
                self.pixels[py][px] = (mix(r, br), mix(g, bg), mix(b, bb), out)

    def line_width(self, pixels16):
        """A stroke width in unit coordinates: pixels16 pixels at 16 pixels,
        twice as many at 32."""
        return pixels16 / 16.0

    def stroke(self, points, colour, width=1.3):
        """A polyline width pixels wide (at 16 pixels) with round joins."""
        half = self.line_width(width) / 2
        segments = list(zip(points, points[1:])) or [(points[0], points[0])]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        bounds = (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)

        def within(chosen):
            def inside(x, y):
                for (ax, ay), (bx, by) in chosen:
                    dx, dy = bx - ax, by - ay
                    length = dx * dx + dy * dy
                    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
                    ex, ey = ax + t * dx - x, ay + t * dy - y
                    if ex * ex + ey * ey <= half * half:
                        return True
                return False
            return inside

        def near(left, top, right, bottom):
            # The segments whose stroke can reach the pixel's square.
            chosen = [s for s in segments
                      if min(s[0][0], s[1][0]) - half <= right and max(s[0][0], s[1][0]) + half >= left
                      and min(s[0][1], s[1][1]) - half <= bottom and max(s[0][1], s[1][1]) + half >= top]
            return within(chosen) if chosen else None

        self.paint(within(segments), colour, bounds, near)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result

        self.paint(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def rect(self, left, top, right, bottom, colour):
        self.paint(lambda x, y: left <= x <= right and top <= y <= bottom, colour, (left, top, right, bottom))

    def circle(self, cx, cy, radius, colour, ring=None):
        """A disc, or a ring ring pixels wide (at 16 pixels)."""
        inner = -1.0 if ring is None else radius - self.line_width(ring)

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return inner < d <= radius

        self.paint(inside, colour, (cx - radius, cy - radius, cx + radius, cy + radius))

    def result(self):
        return [[(round(r), round(g), round(b), round(a * 255)) if a > 0 else (0, 0, 0, 0)
                 for r, g, b, a in row] for row in self.pixels]


def curve(f, left=0.06, right=0.94, steps=96):
    """The points of y = f(x) from left to right."""
    return [(left + (right - left) * i / steps, f(left + (right - left) * i / steps)) for i in range(steps + 1)]


def sine(x, cycles=2.5, amplitude=0.3, centre=0.5, phase=0.0, left=0.06, right=0.94):
    return centre - amplitude * math.sin(2 * math.pi * (cycles * (x - left) / (right - left) + phase))


def arrow(c, tail, head, colour, width=1.4, barb=0.16):
    """A straight arrow from tail to head with a filled head."""
    (tx, ty), (hx, hy) = tail, head
    length = math.hypot(hx - tx, hy - ty)
    ux, uy = (hx - tx) / length, (hy - ty) / length
    base = (hx - ux * barb, hy - uy * barb)
    c.stroke([tail, base], colour, width)
    side = barb * 0.6
    c.polygon([(hx + ux * 0.02, hy + uy * 0.02), (base[0] - uy * side, base[1] + ux * side),
               (base[0] + uy * side, base[1] - ux * side)], colour)


def wave(c, colour=WAVE, width=1.3, **kw):
    c.stroke(curve(lambda x: sine(x, **kw)), colour, width)


def shaped_wave(c, envelope, colour=WAVE, cycles=3.0, left=0.06, right=0.94, centre=0.5, width=1.3):
    """A wave whose amplitude follows envelope(t), t from 0 to 1 across it."""
    def f(x):
        t = (x - left) / (right - left)
        return centre - envelope(t) * math.sin(2 * math.pi * cycles * t)
    c.stroke(curve(f, left, right, 128), colour, width)


def response(c, f, colour=ACCENT):
    """A filter's frequency response over a faint wave."""
    wave(c, FAINT, 1.1, cycles=3, amplitude=0.16, centre=0.6)
    c.stroke(curve(f, 0.06, 0.94, 128), colour, 1.8)


def smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def bell(x, centre, width):
    return math.exp(-((x - centre) / width) ** 2)


def draw_echo(c):
    for left, right, amplitude, colour in ((0.06, 0.38, 0.34, WAVE), (0.42, 0.66, 0.2, ACCENT),
                                           (0.7, 0.9, 0.1, ACCENT)):
        c.stroke(curve(lambda x: sine(x, 1.5, amplitude, 0.5, 0, left, right), left, right), colour, 1.3)


def draw_vibrato(c):
    wave(c, cycles=2, amplitude=0.2, centre=0.64)
    c.stroke(curve(lambda x: sine(x, 2, 0.07, 0.2), 0.18, 0.82), ACCENT, 1.5)


def draw_amplify(c):
    wave(c, cycles=2.5, amplitude=0.12)
    arrow(c, (0.5, 0.36), (0.5, 0.02), ACCENT)
    arrow(c, (0.5, 0.64), (0.5, 0.98), ACCENT)


def draw_normalize(c):
    c.stroke([(0.04, 0.12), (0.96, 0.12)], ACCENT, 1.4)
    c.stroke([(0.04, 0.88), (0.96, 0.88)], ACCENT, 1.4)
    wave(c, cycles=2.5, amplitude=0.36)


def draw_crossfade(c):
    wave(c, cycles=3, amplitude=0.26)
    c.stroke([(0.06, 0.12), (0.94, 0.88)], ACCENT, 1.4)
    c.stroke([(0.06, 0.88), (0.94, 0.12)], ACCENT, 1.4)


def draw_fade_in(c):
    shaped_wave(c, lambda t: 0.38 * t)
    c.stroke([(0.06, 0.5), (0.94, 0.1)], ACCENT, 1.4)


def draw_fade_out(c):
    shaped_wave(c, lambda t: 0.38 * (1 - t))
    c.stroke([(0.06, 0.1), (0.94, 0.5)], ACCENT, 1.4)


def draw_compressor(c):
    c.stroke(curve(lambda x: 0.5 - max(-0.2, min(0.2, 0.36 * math.sin(2 * math.pi * 2.5 * (x - 0.06) / 0.88)))),
             WAVE, 1.3)
    arrow(c, (0.5, 0.0), (0.5, 0.24), ACCENT, barb=0.14)
    arrow(c, (0.5, 1.0), (0.5, 0.76), ACCENT, barb=0.14)


def draw_envelope(c):
    shaped_wave(c, lambda t: 0.12 + 0.24 * bell(t, 0.4, 0.3), FAINT, cycles=4)
    nodes = [(0.06, 0.4), (0.38, 0.12), (0.7, 0.3), (0.94, 0.36)]
    c.stroke(nodes, ACCENT, 1.4)
    for x, y in nodes:
        c.rect(x - 0.06, y - 0.06, x + 0.06, y + 0.06, ACCENT)


def draw_chorus(c):
    wave(c, ACCENT, 1.2, cycles=2, amplitude=0.09, centre=0.16, phase=0.1)
    wave(c, WAVE, 1.3, cycles=2, amplitude=0.09, centre=0.5)
    wave(c, ACCENT, 1.2, cycles=2, amplitude=0.09, centre=0.84, phase=-0.1)


def draw_flanger(c):
    wave(c, cycles=3, amplitude=0.18, centre=0.62)
    c.stroke(curve(lambda x: 0.34 - 0.22 * math.sin(math.pi * (x - 0.1) / 0.8), 0.1, 0.74), ACCENT, 1.4)
    arrow(c, (0.72, 0.32), (0.92, 0.46), ACCENT, barb=0.16)


def draw_phaser(c):
    wave(c, WAVE, 1.3, cycles=1.5, amplitude=0.32)
    wave(c, ACCENT, 1.3, cycles=1.5, amplitude=0.32, phase=0.25)


def draw_reverb(c):
    c.stroke(curve(lambda x: sine(x, 1, 0.36, 0.5, 0, 0.06, 0.3), 0.06, 0.3), WAVE, 1.3)
    for i, x in enumerate((0.38, 0.5, 0.62, 0.74, 0.86)):
        h = 0.3 * (1 - i / 5.5)
        c.stroke([(x, 0.5 - h), (x, 0.5 + h)], ACCENT + (1 - i * 0.15,), 1.2)


def draw_speed(c):
    wave(c, cycles=4, amplitude=0.16, centre=0.66)
    for x in (0.46, 0.7):
        c.stroke([(x, 0.06), (x + 0.16, 0.24), (x, 0.42)], ACCENT, 1.6)


def draw_pitch(c):
    wave(c, cycles=2, amplitude=0.16, centre=0.7, right=0.6)
    c.circle(0.7, 0.42, 0.12, ACCENT)
    c.stroke([(0.8, 0.42), (0.8, 0.04)], ACCENT, 1.4)
    c.stroke([(0.8, 0.04), (0.96, 0.16)], ACCENT, 1.4)


def draw_notch(c):
    response(c, lambda x: 0.24 + 0.62 * bell(x, 0.5, 0.07))


def draw_band_pass(c):
    response(c, lambda x: 0.94 - 0.76 * bell(x, 0.5, 0.18))


def draw_low_pass(c):
    response(c, lambda x: 0.18 + 0.76 * smoothstep((x - 0.5) / 0.44))


def draw_high_pass(c):
    response(c, lambda x: 0.94 - 0.76 * smoothstep((x - 0.06) / 0.44))


def draw_low_shelf(c):
    response(c, lambda x: 0.18 + 0.32 * smoothstep((x - 0.36) / 0.28))


def draw_high_shelf(c):
    response(c, lambda x: 0.5 - 0.32 * smoothstep((x - 0.36) / 0.28))


def draw_peak_eq(c):
    response(c, lambda x: 0.5 - 0.34 * bell(x, 0.5, 0.1) + 0.2 * bell(x, 0.8, 0.08))


def draw_mix_stereo(c):
    c.stroke(curve(lambda x: sine(x, 1.5, 0.1, 0.24, 0, 0.06, 0.42), 0.06, 0.42), WAVE, 1.2)
    c.stroke(curve(lambda x: sine(x, 1.5, 0.1, 0.76, 0, 0.06, 0.42), 0.06, 0.42), WAVE, 1.2)
    c.stroke([(0.44, 0.24), (0.58, 0.5), (0.44, 0.76)], ACCENT, 1.4)
    c.stroke(curve(lambda x: sine(x, 1, 0.18, 0.5, 0, 0.6, 0.94), 0.6, 0.94), WAVE, 1.3)


def draw_invert(c):
    c.stroke([(0.04, 0.5), (0.96, 0.5)], GREY, 1.0)
    c.stroke(curve(lambda x: 0.5 - 0.36 * abs(math.sin(2 * math.pi * (x - 0.06) / 0.88 * 1.5))), WAVE, 1.3)
    c.stroke(curve(lambda x: 0.5 + 0.36 * abs(math.sin(2 * math.pi * (x - 0.06) / 0.88 * 1.5))), ACCENT, 1.3)


def draw_reverse(c):
    shaped_wave(c, lambda t: 0.3 * t ** 2, WAVE, cycles=4, centre=0.62)
    arrow(c, (0.9, 0.16), (0.1, 0.16), ACCENT, barb=0.2)


def noise(x):
    # A fixed jagged line (the same bytes on every run).
    return 0.5 + 0.3 * math.sin(37.0 * x) * math.sin(11.0 * x + 1.3)


def draw_noise_reduction(c):
    points = [(0.06 + 0.4 * i / 10, noise(i * 0.7) if i % 2 else 1 - noise(i * 0.9)) for i in range(11)]
    c.stroke(points, NOISE, 1.2)
    c.stroke(curve(lambda x: sine(x, 1, 0.28, 0.5, 0.5, 0.46, 0.94), 0.46, 0.94), WAVE, 1.3)


def draw_cassette(c):
    c.stroke([(0.06, 0.16), (0.94, 0.16), (0.94, 0.86), (0.06, 0.86), (0.06, 0.16)], DARK, 1.2)
    c.circle(0.32, 0.42, 0.12, DARK, ring=1.2)
    c.circle(0.68, 0.42, 0.12, DARK, ring=1.2)
    c.stroke(curve(lambda x: sine(x, 1.5, 0.07, 0.72, 0, 0.2, 0.8), 0.2, 0.8), NOISE, 1.2)


def draw_voice_breath(c):
    c.polygon([(0.04, 0.08), (0.96, 0.08), (0.96, 0.66), (0.44, 0.66), (0.22, 0.94), (0.26, 0.66),
               (0.04, 0.66)], (255, 255, 255))
    c.stroke([(0.04, 0.08), (0.96, 0.08), (0.96, 0.66), (0.44, 0.66), (0.22, 0.94), (0.26, 0.66),
              (0.04, 0.66), (0.04, 0.08)], DARK, 1.1)
    c.stroke(curve(lambda x: sine(x, 1.5, 0.14, 0.37, 0, 0.14, 0.6), 0.14, 0.6), WAVE, 1.2)
    for x, y in ((0.7, 0.28), (0.8, 0.42), (0.7, 0.5)):
        c.circle(x, y, 0.05, NOISE)


def draw_effect(c):
    wave(c, cycles=2, amplitude=0.2, centre=0.62, right=0.7)
    cx, cy, r = 0.74, 0.28, 0.24
    star = []
    for i in range(8):
        angle = math.pi / 4 * i
        radius = r if i % 2 == 0 else r * 0.3
        star.append((cx + radius * math.sin(angle), cy - radius * math.cos(angle)))
    c.polygon(star, ACCENT)


def band_with_wave(c, left, right, colour=BAND):
    c.rect(left, 0.08, right, 0.92, colour)
    wave(c, cycles=2.5, amplitude=0.26)


def draw_select_to_start(c):
    band_with_wave(c, 0.04, 0.6)
    c.stroke([(0.6, 0.04), (0.6, 0.96)], DARK, 1.2)
    arrow(c, (0.5, 0.2), (0.08, 0.2), ACCENT, barb=0.18)


def draw_select_to_end(c):
    band_with_wave(c, 0.4, 0.96)
    c.stroke([(0.4, 0.04), (0.4, 0.96)], DARK, 1.2)
    arrow(c, (0.5, 0.2), (0.92, 0.2), ACCENT, barb=0.18)


def draw_select_time(c):
    band_with_wave(c, 0.2, 0.8)
    for x, d in ((0.2, 0.1), (0.8, -0.1)):
        c.stroke([(x + d, 0.06), (x, 0.06), (x, 0.94), (x + d, 0.94)], DARK, 1.2)
    c.circle(0.74, 0.74, 0.22, (255, 255, 255))
    c.circle(0.74, 0.74, 0.22, ACCENT, ring=1.3)
    c.stroke([(0.74, 0.6), (0.74, 0.74), (0.84, 0.8)], ACCENT, 1.2)


def draw_add_region(c):
    band_with_wave(c, 0.24, 0.76, REGION)
    for x in (0.24, 0.76):
        c.stroke([(x, 0.06), (x, 0.96)], DARK, 1.2)
    c.polygon([(0.24, 0.04), (0.44, 0.12), (0.24, 0.2)], ACCENT)
    c.polygon([(0.76, 0.04), (0.96, 0.12), (0.76, 0.2)], ACCENT)


def draw_trim(c):
    c.rect(0.04, 0.08, 0.28, 0.92, (200, 200, 200, 0.6))
    c.rect(0.72, 0.08, 0.96, 0.92, (200, 200, 200, 0.6))
    c.stroke(curve(lambda x: sine(x, 2.5, 0.26), 0.06, 0.28), FAINT, 1.3)
    c.stroke(curve(lambda x: sine(x, 2.5, 0.26), 0.72, 0.94), FAINT, 1.3)
    c.stroke(curve(lambda x: sine(x, 2.5, 0.26), 0.28, 0.72), WAVE, 1.3)
    c.stroke([(0.42, 0.06), (0.28, 0.06), (0.28, 0.3)], ACCENT, 1.5)
    c.stroke([(0.58, 0.94), (0.72, 0.94), (0.72, 0.7)], ACCENT, 1.5)


def draw_mix_file(c):
    wave(c, WAVE, 1.3, cycles=2, amplitude=0.22, centre=0.6)
    wave(c, ACCENT, 1.3, cycles=3, amplitude=0.14, centre=0.6, phase=0.1)
    c.stroke([(0.78, 0.04), (0.78, 0.32)], ACCENT, 1.6)
    c.stroke([(0.64, 0.18), (0.92, 0.18)], ACCENT, 1.6)


# --- Transport ----------------------------------------------------------------
#
# The transport commands are filled shapes in their own colours, shaded
# lighter at the top, most with a darker edge: a green triangle plays, orange
# bars pause, a blue square stops, a blue ring with its arrow round a small
# triangle plays in a loop, a red disc records. Their straight edges lie on
# pixel centres at 16 pixels (and on two whole pixels at 32), so they stay
# sharp at both sizes.

PLAY = Gradient((124, 208, 98), (40, 140, 42), 0.1, 0.9)
PLAY_EDGE = (24, 94, 26)
PAUSE = Gradient((255, 190, 84), (228, 112, 12), 0.1, 0.9)
PAUSE_EDGE = (150, 66, 0)
STOP = Gradient((118, 164, 234), (34, 82, 172), 0.1, 0.9)
STOP_EDGE = (18, 48, 118)
LOOP = Gradient((64, 118, 206), (20, 58, 146), 0.1, 0.9)
RECORD = Gradient((248, 108, 94), (188, 24, 24), 0.1, 0.9)
RECORD_EDGE = (122, 10, 10)


def px(*values):
    """Unit coordinates of positions given in pixels at 16 pixels."""
    return tuple(v / 16.0 for v in values)


def filled(c, points, fill, edge):
    """A polygon filled and edged one pixel wide (at 16 pixels)."""
    c.polygon(points, fill)
    c.stroke(points + [points[0]], edge, 1.0)


def box(left, top, right, bottom):
    return [(left, top), (right, top), (right, bottom), (left, bottom)]


def draw_play(c):
    filled(c, [px(3.5, 1.5), px(13.5, 8), px(3.5, 14.5)], PLAY, PLAY_EDGE)


def draw_pause(c):
    filled(c, box(*px(2.5, 2.5, 6.5, 13.5)), PAUSE, PAUSE_EDGE)
    filled(c, box(*px(9.5, 2.5, 13.5, 13.5)), PAUSE, PAUSE_EDGE)


def draw_stop(c):
    filled(c, box(*px(2.5, 2.5, 13.5, 13.5)), STOP, STOP_EDGE)


def draw_play_to_end(c):
    filled(c, [px(1.5, 2.5), px(9.5, 8), px(1.5, 13.5)], PLAY, PLAY_EDGE)
    filled(c, box(*px(11.5, 2.5, 14.5, 13.5)), STOP, STOP_EDGE)


def draw_loop_play(c):
    # A ring clockwise from the top right round to the top left, its arrow
    # head pointing on across the gap, round a small play triangle.
    cx, cy, r = px(8, 8.5, 5.5)
    start, end = math.radians(60), math.radians(-205)
    steps = 64
    arc = [(cx + r * math.cos(start + (end - start) * i / steps), cy - r * math.sin(start + (end - start) * i / steps))
           for i in range(steps + 1)]
    c.stroke(arc, LOOP, 2.2)
    # The head: at the arc's end, along its clockwise tangent.
    ex, ey = arc[-1]
    tx, ty = math.sin(end), math.cos(end)
    nx, ny = -ty, tx
    length, half = 4.0 / 16, 3.2 / 16
    head = [(ex + tx * length, ey + ty * length), (ex + nx * half, ey + ny * half), (ex - nx * half, ey - ny * half)]
    c.polygon(head, LOOP)
    filled(c, [px(6.5, 6), px(11, 8.5), px(6.5, 11)], PLAY, PLAY_EDGE)


def draw_record(c):
    c.circle(*px(8, 8, 6.5), RECORD_EDGE)
    c.circle(*px(8, 8, 5.5), RECORD)
    c.circle(*px(6.3, 6.3, 1.8), (255, 255, 255, 0.45))


PICTOGRAMS = {
    "ActionPlay": draw_play,
    "ActionPause": draw_pause,
    "ActionStop": draw_stop,
    "ActionPlayToEnd": draw_play_to_end,
    "ActionLoopPlay": draw_loop_play,
    "ActionRecord": draw_record,
    "ActionEcho": draw_echo,
    "dxBarButtonVibratoClick": draw_vibrato,
    "ActionAmplify": draw_amplify,
    "ActionCrossFade": draw_crossfade,
    "ActionFadeIn": draw_fade_in,
    "ActionFadeOut": draw_fade_out,
    "ActionDynamicRangeCompressor": draw_compressor,
    "ActionEnvelope": draw_envelope,
    "ActionNormalize": draw_normalize,
    "ActionChorus": draw_chorus,
    "ActionFlanger": draw_flanger,
    "ActionPhaser": draw_phaser,
    "ActionReverb": draw_reverb,
    "ActionSpeedChange": draw_speed,
    "ActionPitchChange": draw_pitch,
    "dxBarButtonNotchFilterClick": draw_notch,
    "dxBarButtonBandPassClick": draw_band_pass,
    "dxBarButtonLowPassClick": draw_low_pass,
    "ActionHighPass": draw_high_pass,
    "dxBarButtonLowShelfClick": draw_low_shelf,
    "dxBarButtonHighShelfClick": draw_high_shelf,
    "dxBarButtonPeakEQClick": draw_peak_eq,
    "ActionMixStereo": draw_mix_stereo,
    "dxBarButtonInvertClick": draw_invert,
    "ActionReverse": draw_reverse,
    "ActionNoiseReduction": draw_noise_reduction,
    "dxBarButtonCassetteNoiseReductionClick": draw_cassette,
    "dxBarButtonVoiceBreathNoiseReductionClick": draw_voice_breath,
    "dxBarButtonEffectClick": draw_effect,
    "ActionSelectToStart": draw_select_to_start,
    "ActionSelectToEnd": draw_select_to_end,
    "ActionSelectSpecifiedTime": draw_select_time,
    "ActionAddRegion": draw_add_region,
    "ActionTrim": draw_trim,
    "ActionMixFile": draw_mix_file,
}


def glyph(name, size):
    if name in TANGO:
        return tango(name, size)
    c = Canvas(size)
    PICTOGRAMS[name](c)
    return c.result()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "barglyphs")
    os.makedirs(out, exist_ok=True)
    lines = [
        "// The glyphs of the main window's toolbar commands, 16 and 32 pixels,",
        "// made by make_bar_glyphs.py (committed, like the pictures beside it):",
        "// Tango icons (public domain) and the script's own pictograms.",
    ]
    # The folder holds only this script's output: pictures of commands that
    # were dropped or renumbered go.
    for stale in os.listdir(out):
        if stale.endswith(".bmp"):
            os.remove(os.path.join(out, stale))
    # The files are numbered in the order of the commands' names; the
    # resource script ties each number to its command and names its source.
    for number, name in enumerate(sorted(list(TANGO) + list(PICTOGRAMS))):
        source = "Tango %s" % TANGO[name] if name in TANGO else "pictogram"
        lines.append("// %s: %s" % (name, source))
        for size in (16, 32):
            file = "glyph%02d_%d.bmp" % (number, size)
            with open(os.path.join(out, file), "wb") as f:
                f.write(bmp32_bytes(glyph(name, size)))
            lines.append('BARGLYPH%d_%s BITMAP "barglyphs/%s"' % (size, name, file))
    with open(os.path.join(here, "barglyphs.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
