"""Writers shared by the skin scripts: PNG pictures (RGBA, 8 bits a channel)
and the pieces of a stored skin stream in its version 1.01 layout (the
layout of the navigation bar's stored skins and of the skin tests' streams).

All integers are little-endian int32; colours are int32 colour values
(0x00BBGGRR, CL_NONE and CL_DEFAULT as the reader knows them)."""
import struct
import zlib

CL_NONE = 0x1FFFFFFF
CL_DEFAULT = 0x20000000


def png_bytes(width, height, rgba_rows, level=9):
    """A PNG file of width x height from rows top to bottom, each a sequence of
    width * 4 bytes (r, g, b, a); zlib at the given compression level."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, level))
            + chunk(b"IEND", b""))


def i32(v):
    return struct.pack("<i", v)


def rect(values):
    """Left, top, right, bottom (a rect or a set of margins)."""
    return b"".join(i32(v) for v in values)


def string(text):
    data = text.encode("cp1252")
    return i32(len(data)) + data


def header(version=1.01, lead=6):
    return i32(lead) + b"dxSkin" + struct.pack("<d", version)


def states_bits(states):
    """The 2-byte state set from state numbers (normal 0, hot 1, pressed 2, ...)."""
    bits = 0
    for state in states:
        bits |= 1 << state
    return bits


def image(texture, margins=(0, 0, 0, 0), layout=0, states=1, stretch=0):
    """An image record of 1.01: margins, layout, state set, stretch, texture
    (no image count, no gradient fields)."""
    return rect(margins) + bytes((layout,)) + struct.pack("<H", states) + bytes((stretch,)) + i32(len(texture)) + texture


def borders(sides):
    """The four border records (left, top, right, bottom) of 1.01, each led by
    its class and side name; sides: four (colour, thin) pairs."""
    data = b""
    for side, (colour, thin) in zip(("Left", "Top", "Right", "Bottom"), sides):
        data += string("TdxSkinBorder") + string(side) + i32(colour) + i32(thin)
    return data


def element(image_record, border_records, color=CL_DEFAULT, alpha=255, image_count=1,
            content_offset=(0, 0, 0, 0), glyph=None, text_color=CL_DEFAULT, min_size=(0, 0), properties=()):
    """An element record of 1.01 (image count after Alpha)."""
    if glyph is None:
        glyph = image(b"")
    return (i32(color) + bytes((alpha,)) + i32(image_count) + rect(content_offset) + glyph + image_record +
            border_records + i32(text_color) + i32(min_size[0]) + i32(min_size[1]) + property_list(properties))


def property_list(items):
    """A list of encoded property items."""
    return i32(len(items)) + b"".join(items)


def colour_property(name, value):
    return string("TdxSkinColor") + string(name) + i32(value)


def integer_property(name, value):
    return string("TdxSkinIntegerProperty") + string(name) + i32(value)


def boolean_property(name, value):
    return string("TdxSkinBooleanProperty") + string(name) + bytes((1 if value else 0,))


def group(name, elements, properties=()):
    """A control group: its name, its (name, element record) pairs, its properties."""
    return (string(name) + i32(len(elements)) + b"".join(string(n) + e for n, e in elements) +
            property_list(properties))


def skin(name, colours, groups, properties=(), version=1.01, lead=6):
    """A whole stream of version 1.01: header, details (the name only), colour
    list, skin properties, control groups."""
    return (header(version, lead) + string(name) + property_list(colours) + property_list(properties) +
            i32(len(groups)) + b"".join(groups))
