#!/usr/bin/env python3
"""Draws the navigation bar's four stored skins into assets/navbarskins/:

  office12_blue.skin, office12_black.skin, office12_silver.skin, vista.skin

Each is a skin stream of version 1.01 (the layout skinstream.py writes) with
11 skin colours, no skin properties and the groups "Bars", "Common",
"NavBar" and "NavPane", holding every element the skin-based navigation
views look up. ELEMENTS describes the element set once (names, image counts,
states, margins, borders, properties, shapes); each scheme only gives the
colours, so a change to an element reaches all four skins.

The files are committed; the build only compiles them into the resources
(navbarskins.rc, type DXNAVBARSKINS). Run this again after changing it
(python3 alone); the same script writes the same bytes.
"""
import os

from skinstream import (CL_DEFAULT, CL_NONE, boolean_property, borders, colour_property, element, group, image,
                        integer_property, png_bytes, skin, states_bits)

# Element states, by bit.
NORMAL, HOT, PRESSED, DISABLED, DROPPED_DOWN, CHECKED, HOT_CHECK = 0, 1, 2, 3, 6, 7, 8
BUTTON_STATES = (NORMAL, HOT, PRESSED, DISABLED)

# The schemes' colours, (r, g, b):
#   light, dark   the face gradient, top to bottom
#   edge          the one-pixel outline
#   hot, hot2     the hot face; pressed, pressed2 the pressed (and selected) face
#   back          the bar's background; client the group client area
#   text          text on faces and clients; seltext text on the pressed face
#   glyph         arrows, signs and grips
SCHEMES = [
    ("OFFICE12_BLUE", "Office12_Blue", dict(
        light=(0xE3, 0xEF, 0xFF), dark=(0xAF, 0xD2, 0xFF), edge=(0x65, 0x8B, 0xC5),
        hot=(0xFF, 0xF7, 0xD6), hot2=(0xFF, 0xD7, 0x6B), pressed=(0xFF, 0xC8, 0x80), pressed2=(0xFB, 0x93, 0x3E),
        back=(0xD5, 0xE4, 0xF2), client=(0xF4, 0xF8, 0xFE), text=(0x15, 0x42, 0x8B), seltext=(0x00, 0x00, 0x00),
        glyph=(0x2B, 0x4D, 0x82))),
    ("OFFICE12_BLACK", "Office12_Black", dict(
        light=(0x5E, 0x5E, 0x5E), dark=(0x24, 0x24, 0x24), edge=(0x0A, 0x0A, 0x0A),
        hot=(0x7A, 0x6A, 0x4A), hot2=(0x55, 0x46, 0x2A), pressed=(0xFF, 0xC8, 0x80), pressed2=(0xF0, 0x8A, 0x30),
        back=(0x30, 0x30, 0x30), client=(0x3C, 0x3C, 0x3C), text=(0xF2, 0xF2, 0xF2), seltext=(0x00, 0x00, 0x00),
        glyph=(0xE0, 0xE0, 0xE0))),
    ("OFFICE12_SILVER", "Office12_Silver", dict(
        light=(0xF6, 0xF7, 0xF9), dark=(0xC5, 0xCA, 0xD3), edge=(0x8B, 0x91, 0x9C),
        hot=(0xFF, 0xF7, 0xD6), hot2=(0xFF, 0xD7, 0x6B), pressed=(0xFF, 0xC8, 0x80), pressed2=(0xFB, 0x93, 0x3E),
        back=(0xDD, 0xE0, 0xE6), client=(0xF7, 0xF8, 0xFA), text=(0x35, 0x3A, 0x42), seltext=(0x00, 0x00, 0x00),
        glyph=(0x4C, 0x53, 0x5C))),
    ("VISTA", "Vista", dict(
        light=(0xFF, 0xFF, 0xFF), dark=(0xD9, 0xE8, 0xF8), edge=(0x9C, 0xB7, 0xD8),
        hot=(0xEE, 0xF7, 0xFF), hot2=(0xC6, 0xE2, 0xFC), pressed=(0xC9, 0xE0, 0xF7), pressed2=(0x9D, 0xC6, 0xF0),
        back=(0xEE, 0xF4, 0xFB), client=(0xFF, 0xFF, 0xFF), text=(0x1E, 0x39, 0x5B), seltext=(0x0B, 0x23, 0x44),
        glyph=(0x3C, 0x5F, 0x8C))),
]

# The skin colours: (name, role or two roles mixed half and half).
SKIN_COLOURS = [
    ("ContainerBorderColor", "edge"), ("ContainerHighlightBorderColor", "pressed2"), ("ContentColor", "client"),
    ("ContentEvenColor", "client"), ("ContentOddColor", ("client", "back")), ("ContentTextColor", "text"),
    ("HeaderBackgroundColor", "dark"), ("HeaderBackgroundTextColor", "text"), ("InactiveColor", "back"),
    ("InactiveTextColor", ("text", "back")), ("SelectionColor", "pressed2"),
]


def E(name, shape, size, states=(NORMAL,), count=1, margins=(0, 0, 0, 0), offset=(0, 0, 0, 0), left=None,
      text=None, props=(), stretch=0):
    """One element: its shape is drawn into frames of size (w, h), one per
    state, times count; left is the role of a one-pixel left border; text is
    the role of its text colour."""
    return dict(name=name, shape=shape, size=size, states=states, count=count, margins=margins, offset=offset,
                left=left, text=text, props=props, stretch=stretch)


FACE = (3, 3, 3, 3)
ELEMENTS = [
    ("Bars", [
        E("PopupMenu", "frame", (8, 8), margins=(2, 2, 2, 2), offset=(2, 2, 2, 2)),
        E("PopupMenuLinkSelected", "item", (10, 20), BUTTON_STATES, margins=FACE),
        E("PopupMenuSeparator", "hline", (8, 3)),
        E("PopupMenuSideStrip", "vface", (8, 8)),
    ]),
    ("Common", [
        E("ScrollButton", "arrows", (15, 15), BUTTON_STATES, count=4, margins=(2, 2, 2, 2), stretch=0),
        E("ScrollThumbVert", "vgrip", (15, 16), BUTTON_STATES, margins=FACE),
        E("ScrollThumbHorz", "hgrip", (16, 15), BUTTON_STATES, margins=FACE),
        E("ScrollContentVert", "vface", (15, 8), BUTTON_STATES, margins=(0, 1, 0, 1)),
        E("ScrollContentHorz", "face", (8, 15), BUTTON_STATES, margins=(1, 0, 1, 0)),
    ]),
    ("NavBar", [
        E("Background", "back", (8, 8), left="edge", offset=(1, 1, 1, 1)),
        # The explorer bars' group client: its content offset keeps the
        # links one pixel in from its sides and bottom.
        E("GroupClient", "client", (8, 8), margins=(1, 0, 1, 1), offset=(1, 0, 1, 1)),
        E("Item", "item", (10, 20), BUTTON_STATES, margins=FACE, text="text"),
        E("GroupHeader", "face", (10, 24), BUTTON_STATES, margins=FACE, offset=(4, 3, 4, 3), text="text"),
        E("GroupCloseButton", "sign:up", (15, 15), BUTTON_STATES, stretch=2),
        E("GroupOpenButton", "sign:down", (15, 15), BUTTON_STATES, stretch=2),
        E("DragDropItemTarget", "hline", (8, 3), stretch=0),
        E("Separator", "hline", (8, 3)),
    ]),
    ("NavPane", [
        E("CollapseButton", "sign:left", (15, 15), BUTTON_STATES, stretch=2),
        E("CollapsedGroupClient", "face", (10, 20),
          BUTTON_STATES + (DROPPED_DOWN, CHECKED, HOT_CHECK), margins=FACE, text="text"),
        E("ExpandButton", "sign:right", (15, 15), BUTTON_STATES, stretch=2),
        E("PopupBorder", "frame", (8, 8), margins=(2, 2, 2, 2)),
        E("PopupSizeGrip", "dots", (12, 12), stretch=2),
        E("GroupButton", "face", (10, 30), BUTTON_STATES, margins=FACE, text="text"),
        E("GroupButtonSelected", "selected", (10, 30), BUTTON_STATES, margins=FACE, text="seltext"),
        E("Caption", "caption", (10, 26), BUTTON_STATES, margins=FACE, offset=(4, 0, 4, 0), text="text",
          props=(integer_property("Height", 26), integer_property("FontSize", 12))),
        E("Splitter", "splitter", (10, 7), count=2, margins=(1, 1, 1, 1)),
        E("ScrollUpButton", "sign:up", (15, 15), BUTTON_STATES, stretch=2),
        E("ScrollDownButton", "sign:down", (15, 15), BUTTON_STATES, stretch=2),
        E("OverflowPanel", "face", (10, 32), margins=FACE, offset=(4, 2, 4, 2)),
        E("OverflowPanelItem", "item", (10, 20), BUTTON_STATES, count=2, margins=FACE),
        E("OverflowPanelExpandItem", "sign:down", (15, 20), BUTTON_STATES, stretch=2),
        E("GroupClient", "client", (8, 8), margins=(1, 0, 1, 0)),
        E("Item", "item", (10, 20), BUTTON_STATES, margins=FACE, text="text"),
        E("ItemSelected", "selected", (10, 20), BUTTON_STATES, margins=FACE, text="seltext"),
    ]),
]


def mix(a, b, num, den):
    """a moved num/den of the way to b, rounded."""
    return tuple((x * (den - num) + y * num + den // 2) // den for x, y in zip(a, b))


def tcolor(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


def role(colours, which):
    if isinstance(which, tuple):
        return mix(colours[which[0]], colours[which[1]], 1, 2)
    return colours[which]


GREY = (0xB8, 0xB8, 0xB8)


def face_colours(colours, shape, state, index):
    """(top, bottom, edge, alpha) of a frame's face; alpha 0 is a clear face."""
    c = colours
    if shape == "selected" or state in (PRESSED, CHECKED, DROPPED_DOWN):
        top, bottom = c["pressed"], c["pressed2"]
        if shape == "selected" and state == HOT or state == HOT_CHECK:
            top, bottom = mix(c["hot"], c["pressed"], 1, 2), mix(c["hot2"], c["pressed2"], 1, 2)
        return top, bottom, mix(bottom, (0, 0, 0), 1, 4), 255
    if state == HOT:
        return c["hot"], c["hot2"], mix(c["hot2"], (0, 0, 0), 1, 4), 255
    if shape == "item" and index == 0:
        return c["light"], c["dark"], c["edge"], 0
    if shape == "item":
        # The active picture of an item of two (the overflow panel's active group).
        return c["pressed"], c["pressed2"], mix(c["pressed2"], (0, 0, 0), 1, 4), 255
    top, bottom = c["light"], c["dark"]
    if state == DISABLED:
        top, bottom = mix(top, GREY, 1, 2), mix(bottom, GREY, 1, 2)
    return top, bottom, c["edge"], 255


def arrow_mask(direction, w, h, x, y):
    """Whether (x, y) lies on a small triangle pointing in direction, centred."""
    cx, cy = (w - 1) / 2, (h - 1) / 2
    if direction in ("left", "right"):
        x, y, cx, cy = y, x, cy, cx
        direction = "up" if direction == "left" else "down"
    depth = 3
    dy = y - cy + (depth - 1) / 2 if direction == "up" else cy + (depth - 1) / 2 - y
    return 0 <= dy < depth + 0.5 and abs(x - cx) <= dy + 0.5


def draw_frame(colours, spec, state, index):
    """Rows of (r, g, b, a) of one frame."""
    w, h = spec["size"]
    shape = spec["shape"]
    c = colours
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            outer = x in (0, w - 1) or y in (0, h - 1)
            corner = x in (0, w - 1) and y in (0, h - 1)
            if shape in ("back", "client"):
                pixel = (c[shape], 255)
            elif shape == "frame":
                pixel = (c["edge"], 255) if outer else (mix(c["client"], c["edge"], 1, 6), 255) \
                    if x in (1, w - 2) or y in (1, h - 2) else (c["client"], 255)
            elif shape == "hline":
                pixel = (c["edge"], 255) if y == h // 2 else (c["client"], 0)
            elif shape == "vface":
                pixel = (mix(c["light"], c["dark"], x, max(1, w - 1)), 255)
            elif shape == "dots":
                on = x % 3 == 1 and y % 3 == 1 and x + y >= w - 1
                pixel = (c["glyph"], 255) if on else (c["back"], 0)
            else:
                top, bottom, edge, alpha = face_colours(c, shape, state, index)
                if shape.startswith("sign:") and state == NORMAL:
                    alpha = 0
                span = max(1, h - 1) if shape != "caption" else max(1, (h - 1) // 2)
                face = mix(top, bottom, min(y, span), span)
                if outer:
                    # A soft edge: the outline half over the face, corners half clear.
                    pixel = (mix(face, edge, 1, 2), alpha // 2 if corner else alpha)
                else:
                    pixel = (face, alpha)
                glyph = None
                if shape == "arrows":
                    glyph = ("up", "down", "left", "right")[index]
                elif shape.startswith("sign:"):
                    glyph = shape[5:]
                if glyph and arrow_mask(glyph, w, h, x, y):
                    ink = c["glyph"] if state != DISABLED else mix(c["glyph"], GREY, 2, 3)
                    pixel = (ink, 255)
                elif shape in ("vgrip", "hgrip", "splitter") and not outer:
                    mid = (w // 2, h // 2)
                    vertical = shape != "hgrip"
                    along, across = (y, x) if vertical else (x, y)
                    centre_along, centre_across = (mid[1], mid[0]) if vertical else mid
                    # The splitter's image 1 (the pane expanded) has three
                    # lines; its image 0 (collapsed) three rows of dots.
                    dotted = shape == "splitter" and index == 0
                    on_line = abs(across - centre_across) <= 2 and (along - centre_along) in (-2, 0, 2)
                    if on_line and not (dotted and (across - centre_across) % 2):
                        pixel = (c["glyph"], 255)
            (r, g, b), a = pixel
            row += [r, g, b, a]
        rows.append(row)
    return rows


def texture(colours, spec):
    """The element's texture: frames side by side, per image index one frame
    per state in state order."""
    frames = [draw_frame(colours, spec, state, index)
              for index in range(spec["count"]) for state in sorted(spec["states"])]
    rows = [sum((frame[y] for frame in frames), []) for y in range(spec["size"][1])]
    return png_bytes(spec["size"][0] * len(frames), spec["size"][1], rows)


def element_record(colours, spec):
    left = (tcolor(colours[spec["left"]]), 1) if spec["left"] else (CL_NONE, 0)
    sides = (left, (CL_NONE, 0), (CL_NONE, 0), (CL_NONE, 0))
    text = tcolor(role(colours, spec["text"])) if spec["text"] else CL_DEFAULT
    picture = image(texture(colours, spec), margins=spec["margins"], states=states_bits(spec["states"]),
                    stretch=spec["stretch"])
    return element(picture, borders(sides), image_count=spec["count"], content_offset=spec["offset"],
                   text_color=text, properties=spec["props"])


def navbar_skin(name, colours):
    skin_colours = [colour_property(n, tcolor(role(colours, r))) for n, r in SKIN_COLOURS]
    groups = []
    for group_name, specs in ELEMENTS:
        props = (boolean_property("OverlapGroupBorders", True),) if group_name == "NavPane" else ()
        groups.append(group(group_name, [(s["name"], element_record(colours, s)) for s in specs], props))
    return skin(name, skin_colours, groups)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "navbarskins")
    os.makedirs(out, exist_ok=True)
    for resource, name, colours in SCHEMES:
        with open(os.path.join(out, resource.lower() + ".skin"), "wb") as f:
            f.write(navbar_skin(name, colours))


if __name__ == "__main__":
    main()
