"""The 24-bit BMP files the asset scripts draw."""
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


def bmp8_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b), at most 256 colours; an 8-bit
    BMP file whose colour table lists them in order of first use."""
    height = len(pixels)
    width = len(pixels[0])
    palette = []
    for row in pixels:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    if len(palette) > 256:
        raise ValueError("an 8-bit BMP holds at most 256 colours")
    index = {colour: i for i, colour in enumerate(palette)}
    stride = (width + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray(index[colour] for colour in row)
        line += b"\0" * (stride - len(line))
        data += line
    table = bytearray()
    for r, g, b in palette:
        table += bytes((b, g, r, 0))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, len(palette), 0)
    return bytes(header + info + table + data)


def bmp4_bytes(pixels):
    """pixels: rows top to bottom of (r, g, b), at most 16 colours; a 4-bit
    BMP file whose colour table lists them in order of first use."""
    height = len(pixels)
    width = len(pixels[0])
    palette = []
    for row in pixels:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    if len(palette) > 16:
        raise ValueError("a 4-bit BMP holds at most 16 colours")
    index = {colour: i for i, colour in enumerate(palette)}
    stride = ((width + 1) // 2 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for x in range(0, width, 2):
            high = index[row[x]]
            low = index[row[x + 1]] if x + 1 < width else 0
            line.append(high << 4 | low)
        line += b"\0" * (stride - len(line))
        data += line
    table = bytearray()
    for r, g, b in palette:
        table += bytes((b, g, r, 0))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835, len(palette), 0)
    return bytes(header + info + table + data)
