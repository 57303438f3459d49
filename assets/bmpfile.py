"""The BMP files the asset scripts draw."""
import os
import struct


def bmp_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b); a 24-bit BMP file."""
    height = len(pixels)
    width = len(pixels[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return bytes(header + info + data)


def bmp32_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b, a); a 32-bit BMP file with
    the alpha channel in its fourth byte."""
    height = len(pixels)
    width = len(pixels[0])
    data = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    return bytes(header + info + data)


def _paletted_bmp_bytes(pixels, bits):
    """pixels: rows top to bottom of (r, g, b), at most 2 ** bits colours; a
    BMP file of that many bits per pixel whose colour table lists the colours
    in order of first use."""
    height = len(pixels)
    width = len(pixels[0])
    palette = []
    for row in pixels:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    if len(palette) > 1 << bits:
        raise ValueError("a %d-bit BMP holds at most %d colours" % (bits, 1 << bits))
    index = {colour: i for i, colour in enumerate(palette)}
    per_byte = 8 // bits
    stride = ((width + per_byte - 1) // per_byte + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for x in range(0, width, per_byte):
            value = 0
            for k in range(per_byte):
                value = value << bits | (index[row[x + k]] if x + k < width else 0)
            line.append(value)
        line += b"\0" * (stride - len(line))
        data += line
    table = bytearray()
    for r, g, b in palette:
        table += bytes((b, g, r, 0))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835, len(palette), 0)
    return bytes(header + info + table + data)


def bmp8_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b), at most 256 colours; an 8-bit
    BMP file whose colour table lists them in order of first use."""
    return _paletted_bmp_bytes(pixels, 8)


def bmp4_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b), at most 16 colours; a 4-bit
    BMP file whose colour table lists them in order of first use."""
    return _paletted_bmp_bytes(pixels, 4)


def square(size, colour):
    """A size x size picture of one colour, rows of (r, g, b)."""
    return [[colour] * size for _ in range(size)]


def framed_rect(p, left, top, right, bottom, fill, frame):
    """Fills [left, right] x [top, bottom] of picture p with fill inside a
    one-pixel frame."""
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            p[y][x] = frame if edge else fill


def write_bmp8_pictures(folder, pictures):
    """Writes each picture of pictures (name: a function drawing its rows)
    as folder/<name>.bmp at 8 bits per pixel, making the folder."""
    os.makedirs(folder, exist_ok=True)
    for name, draw in pictures.items():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bmp8_bytes(draw()))
