#!/usr/bin/env python3
"""Writes the PNG fixtures of the imaging tests as a C++ source.

Every fixture is a PNG file made here from samples chosen here, together with
what each of the two PNG readers must make of it: an error (class and
message), or a picture (size, bits per pixel, the colour and alpha of every
pixel, transparency). The expected pictures are worked out from the samples,
not by decoding the file, by a model of each reader:

Reader 1 (the PNG image object) keeps 16-bit samples' high byte, stores grey
levels raw under a grey ramp that carries the gamma, colours after its gamma
map, grey-with-alpha and RGBA alpha in an alpha plane, 2-bit grey v as 4-bit
5 x v; rows the image data does not reach stay zero.

Reader 3 (the skin library's PNG image) never raises: it reads chunk after
chunk and stops silently where reader 1 raises (see reader3()); what it has
decoded by then is reader 1's picture of the rows read so far, under the
gamma and palette read so far (indexed colours past the PLTE black).

Reader 2 (the picture-format reader) scales 16-bit samples by 255 div 65535,
gives grey and grey-with-alpha pictures a grey palette (alpha dropped),
indexed ones their PLTE colours (2-bit index v at entry 5 x v), RGB 24 and
RGBA 32 bits; rows the image data does not reach stay zero (a bKGD colour
does not show).

A file cut short inside its image data loads in every reader: the rows the
bytes it holds decode to, the rest zero.

Usage: make_png_fixtures.py OUTPUT.cpp
       make_png_fixtures.py --files FOLDER   (each fixture as FOLDER/<name>.png,
                                              the fuzz targets' seed corpus)
"""
import os
import struct
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
COLOUR_NONE = 0x1FFFFFFF
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
LEGAL = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
# Adam7 passes: first row, first column, row step, column step.
ADAM7 = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]
FULL_PICTURE_LIMIT = 4096  # larger pictures are checked by CRC only

# ---------------------------------------------------------------------------
# Messages
# ---------------------------------------------------------------------------

PNG = '"Portable Network Graphics"'
R1_TEXT = {
    'EPNGOutMemory': 'Some operation could not be performed because the system is out of resources. '
                     'Close some windows and try again.',
    'EPngUnexpectedEnd': 'This %s image is invalid because the decoder found an unexpected end of the file.' % PNG,
    'EPngInvalidCRC': 'This %s image is not valid because it contains invalid pieces of data (crc error)' % PNG,
    'EPngInvalidIHDR': 'The %s image could not be loaded because one of its main piece of data (ihdr) '
                       'might be corrupted' % PNG,
    'EPNGMissingMultipleIDAT': 'This %s image is invalid because it has missing image parts.' % PNG,
    'EPNGInvalidPalette': 'The %s image contains an invalid palette.' % PNG,
    'EPNGInvalidFileHeader': 'The file being readed is not a valid %s image because it contains an invalid '
                             'header. This file may be corruped, try obtaining it again.' % PNG,
    'EPNGIHDRNotFirst': 'This %s image is not supported or it might be invalid.\r\n(IHDR chunk is not the first)'
                        % PNG,
    'EPNGSizeExceeds': "This %s image is not supported because either it's width or height exceeds the maximum "
                       'size, which is 65535 pixels length.' % PNG,
    'EPNGUnknownCriticalChunk': 'This %s image contains an unknown critical part which could not be decoded.'
                                % PNG,
    'EPNGUnknownCompression': 'This %s image is encoded with an unknown compression scheme which could not be '
                              'decoded.' % PNG,
    'EPNGUnknownInterlace': 'This %s image uses an unknown interlace scheme which could not be decoded.' % PNG,
    'EPNGNoImageData': 'This %s image contains no data.' % PNG,
}
ZLIB_TEXT = 'Could not decompress the image because it contains invalid compressed data.\r\n Description: '

R2_INVALID = 'Cannot load image. Invalid or unexpected PNG image format.'
R2_CRC = 'Cannot load image. CRC error found in PNG file.'
R2_COMPRESSION = 'Cannot load image. Compression error found in PNG file.'
R2_EXTRA = 'Cannot load image. Extra compressed data found in PNG file.'
R2_PALETTE = 'Cannot load image. Palette in PNG file is invalid.'
R2_CRITICAL = 'Cannot load PNG image. Unexpected but critical chunk detected.'
R2_COLOUR_FORMAT = 'Invalid color format in PNG file.'
R2_SCHEME = 'Cannot load image. The compression scheme is not supported for PNG files.'


def r1_error(cls):
    return (cls, R1_TEXT[cls])


def r1_zlib(text):
    return ('EPNGZLIBError', ZLIB_TEXT + text)


def r2_error(text):
    return ('EInvalidGraphic', text)


# ---------------------------------------------------------------------------
# PNG writing
# ---------------------------------------------------------------------------

def be32(v):
    return struct.pack('>I', v & 0xFFFFFFFF)


def chunk(ctype, data=b'', crc=None, length=None):
    if isinstance(ctype, str):
        ctype = ctype.encode('latin-1')
    if crc is None:
        crc = zlib.crc32(ctype + data) & 0xFFFFFFFF
    return be32(len(data) if length is None else length) + ctype + data + be32(crc)


def ihdr_data(w, h, d, ct, comp=0, filt=0, interlace=0):
    return struct.pack('>IIBBBBB', w, h, d, ct, comp, filt, interlace)


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0x7FFFFFFF

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


class Picture:
    """Samples of a picture: pixels[y][x] is a tuple of channel values."""

    def __init__(self, ct, d, w, h, interlace=0, seed=1, palette_size=None):
        self.ct, self.d, self.w, self.h, self.interlace = ct, d, w, h, interlace
        rng = Lcg(seed * 7919 + ct * 31 + d)
        top = (1 << d) - 1
        self.palette = None
        if ct == 3:
            n = palette_size or (1 << d)
            self.palette = [(rng.below(256), rng.below(256), rng.below(256)) for _ in range(n)]
            top = n - 1
        channels = CHANNELS[ct]
        specials = [top, 0]
        if d == 16:
            specials += [0xFF00, 0x80FF, 0x00FF, 0x7F80]
        self.pixels = []
        for y in range(h):
            row = []
            for x in range(w):
                if y == 0 and x < len(specials):
                    row.append((specials[x],) * channels)
                else:
                    row.append(tuple(rng.below(top + 1) for _ in range(channels)))
            self.pixels.append(row)

    def bytes_per_pixel(self):
        return max(1, CHANNELS[self.ct] * self.d // 8)

    def pack(self, xs, y):
        d = self.d
        values = [v for x in xs for v in self.pixels[y][x]]
        if d == 16:
            return b''.join(struct.pack('>H', v) for v in values)
        if d == 8:
            return bytes(values)
        out, acc, bits = bytearray(), 0, 0
        for v in values:
            acc = (acc << d) | v
            bits += d
            if bits == 8:
                out.append(acc)
                acc, bits = 0, 0
        if bits:
            out.append(acc << (8 - bits))
        return bytes(out)

    def passes(self):
        return ADAM7 if self.interlace else [(0, 0, 1, 1)]

    def rows(self):
        """The rows in file order: (y, columns)."""
        out = []
        for r0, c0, rs, cs in self.passes():
            xs = list(range(c0, self.w, cs))
            if not xs:
                continue
            for y in range(r0, self.h, rs):
                out.append((y, xs))
        return out


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(ftype, raw, prior, bpp):
    out = bytearray([ftype])
    for i in range(len(raw)):
        a = raw[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predictor = {1: a, 2: b, 3: (a + b) // 2, 4: paeth(a, b, c)}.get(ftype, 0)
        out.append((raw[i] - predictor) & 0xFF)
    return bytes(out)


def image_data(pic, filter_of=lambda k: k % 5):
    """The filtered scanlines, and the length of each."""
    lines, sizes, k = [], [], 0
    for r0, c0, rs, cs in pic.passes():
        xs = list(range(c0, pic.w, cs))
        if not xs:
            continue
        prior = None
        for y in range(r0, pic.h, rs):
            raw = pic.pack(xs, y)
            if prior is None:
                prior = bytes(len(raw))
            lines.append(filter_row(filter_of(k), raw, prior, pic.bytes_per_pixel()))
            sizes.append(len(raw) + 1)
            prior = raw
            k += 1
    return b''.join(lines), sizes


# ---------------------------------------------------------------------------
# Reader models
# ---------------------------------------------------------------------------

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def r1_gamma_map(value):
    if value is None or value == 0:
        return list(range(256))
    exponent = 1 / (value / 100000 * 2.2)
    return [min(255, max(0, round(255 * (i / 255) ** exponent))) for i in range(256)]


def r2_gamma_table(value):
    image = f32(value / 100000)
    if image <= 0:
        image = f32(1.0)
    exponent = 1 / (image * f32(2.2))
    return [min(255, max(0, round((i / 255) ** exponent * 255))) for i in range(256)]


def muldiv_255(i, n):
    return (2 * i * 255 + (n - 1)) // (2 * (n - 1))


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


class Options:
    """How a fixture file is made from a picture (see standard())."""

    def __init__(self, **kw):
        self.gamma = kw.get('gamma')                   # gAMA value
        self.gamma_data = kw.get('gamma_data')         # gAMA data instead of the value
        self.gamma_after_plte = kw.get('gamma_after_plte', False)
        self.trns = kw.get('trns')                     # tRNS data
        self.bkgd = kw.get('bkgd')                     # bKGD data
        self.plte = kw.get('plte', True)               # write the picture's palette
        self.suggested_plte = kw.get('suggested_plte')  # a PLTE for a true-colour picture
        self.filter_of = kw.get('filter_of', lambda k: k % 5)
        self.rows = kw.get('rows')                     # the stream holds only this many rows
        self.cut = kw.get('cut')                       # the stream holds only this many bytes
        self.file_cut = kw.get('file_cut')             # the file ends after this fraction of the compressed bytes
        self.chunk_size = kw.get('chunk_size')         # IDAT chunks of this many compressed bytes
        self.truncate = kw.get('truncate')             # the compressed bytes end after this fraction
        self.split = kw.get('split')                   # IDAT chunk boundaries in the compressed bytes
        self.idat_type = kw.get('idat_type', b'IDAT')
        self.garbage = kw.get('garbage', b'')          # bytes after the stream in the last IDAT
        self.level = kw.get('level', 9)
        self.before_idat = kw.get('before_idat', [])   # chunks before the image data
        self.after_idat = kw.get('after_idat', [])     # chunks between the image data and IEND
        self.interrupt = kw.get('interrupt')           # a chunk in the middle of the IDAT run
        self.ihdr = kw.get('ihdr')                     # IHDR data instead of the picture's
        self.tail = kw.get('tail', b'')                # bytes after IEND


def standard(pic, opt):
    """The file, and both readers' pictures of it (or their errors)."""
    data, sizes = image_data(pic, opt.filter_of)
    if opt.rows is not None:
        data = data[:sum(sizes[:opt.rows])]
    if opt.cut is not None:
        data = data[:opt.cut]
    compressed = zlib.compress(data, opt.level)
    available = len(data)
    stream_complete = True
    if opt.truncate is not None:
        compressed = compressed[:int(len(compressed) * opt.truncate)]
        available = len(zlib.decompressobj().decompress(compressed))
        stream_complete = False
    compressed += opt.garbage

    chunks = [chunk('IHDR', opt.ihdr or ihdr_data(pic.w, pic.h, pic.d, pic.ct, interlace=pic.interlace))]
    gamma_chunk = None
    if opt.gamma is not None or opt.gamma_data is not None:
        gamma_chunk = chunk('gAMA', opt.gamma_data if opt.gamma_data is not None else be32(opt.gamma))
    if gamma_chunk and not opt.gamma_after_plte:
        chunks.append(gamma_chunk)
    palette_written = False
    if pic.ct == 3 and opt.plte:
        chunks.append(chunk('PLTE', b''.join(bytes(c) for c in pic.palette)))
        palette_written = True
    if opt.suggested_plte is not None:
        chunks.append(chunk('PLTE', opt.suggested_plte))
    if gamma_chunk and opt.gamma_after_plte:
        chunks.append(gamma_chunk)
    if opt.trns is not None:
        chunks.append(chunk('tRNS', opt.trns))
    if opt.bkgd is not None:
        chunks.append(chunk('bKGD', opt.bkgd))
    chunks += opt.before_idat
    split = opt.split or []
    if opt.chunk_size is not None:
        split = list(range(opt.chunk_size, len(compressed), opt.chunk_size))
    bounds = [0] + list(split) + [len(compressed)]
    pieces = [compressed[a:b] for a, b in zip(bounds, bounds[1:])]
    data_at = []  # where each piece's data starts in the file
    for i, piece in enumerate(pieces):
        if opt.interrupt is not None and i == 1:
            chunks.append(opt.interrupt)
        data_at.append(len(SIGNATURE) + sum(len(c) for c in chunks) + 8)
        chunks.append(chunk(opt.idat_type, piece))
    chunks += opt.after_idat
    chunks.append(chunk('IEND'))
    png = SIGNATURE + b''.join(chunks) + opt.tail
    if opt.file_cut is not None:
        # The file ends inside the image data, once the fraction of the
        # compressed bytes is in it.
        present = int(len(compressed) * opt.file_cut)
        piece = max(i for i in range(len(pieces)) if bounds[i] <= present)
        png = png[:data_at[piece] + present - bounds[piece]]
        available = len(zlib.decompressobj().decompress(compressed[:present]))

    # Gamma in force: both readers take a gAMA of exactly 4 bytes and ignore
    # one of another length, as if it were absent.
    if opt.gamma_data is not None:
        r1_value = r2_value = struct.unpack('>I', opt.gamma_data)[0] if len(opt.gamma_data) == 4 else None
    else:
        r1_value = r2_value = opt.gamma
    gamma_before_plte = gamma_chunk is not None and not opt.gamma_after_plte
    g1_idat = r1_gamma_map(r1_value)
    g1_plte = r1_gamma_map(r1_value if gamma_before_plte else None)
    g2_on_idat = r2_value is not None
    g2_on_plte = r2_value is not None and gamma_before_plte
    g2 = r2_gamma_table(r2_value) if r2_value is not None else list(range(256))

    rows_done = 0
    total = 0
    for size in sizes:
        if total + size > available:
            break
        total += size
        rows_done += 1
    all_rows = rows_done == len(sizes)
    mid_row = total != available and stream_complete

    # Reader 1.
    if opt.file_cut is not None:
        r1 = reader1_picture(pic, g1_idat, g1_plte, palette_written, opt.trns, rows_done)
    elif opt.idat_type != b'IDAT':
        r1 = r1_error('EPNGNoImageData')
    elif not stream_complete and not all_rows:
        r1 = r1_error('EPNGMissingMultipleIDAT')
    elif opt.interrupt is not None and not all_rows_in_first(pieces, sizes):
        r1 = r1_error('EPNGMissingMultipleIDAT')
    else:
        r1 = reader1_picture(pic, g1_idat, g1_plte, palette_written, opt.trns, rows_done)

    # Reader 2: chunk types as spelled, as reader 1 reads them.
    if opt.file_cut is not None:
        r2 = reader2_picture(pic, g2, g2_on_idat, g2_on_plte, palette_written, opt.trns, rows_done)
    elif opt.idat_type != b'IDAT':
        r2 = r2_error(R2_INVALID)
    elif opt.interrupt is not None:
        r2 = r2_error(R2_CRITICAL)
    elif stream_complete and (mid_row or (all_rows and opt.garbage)):
        r2 = r2_error(R2_EXTRA)
    else:
        r2 = reader2_picture(pic, g2, g2_on_idat, g2_on_plte, palette_written, opt.trns, rows_done)
    return png, r1, r2


def all_rows_in_first(pieces, sizes):
    return len(zlib.decompressobj().decompress(pieces[0])) >= sum(sizes)


def reader1_picture(pic, g_idat, g_plte, palette_written, trns, rows_done):
    ct, d = pic.ct, pic.d
    bits = {0: {1: 1, 2: 4, 4: 4, 8: 8, 16: 8}, 3: {1: 1, 2: 4, 4: 4, 8: 8}}.get(ct, {}).get(d, 8 if ct == 4 else 24)
    table = [(0, 0, 0)] * 256
    if ct in (0, 4):
        n = 1 << bits
        for i in range(n):
            level = g_idat[muldiv_255(i, n)]
            table[i] = (level, level, level)
    if ct == 3 and palette_written:
        for i, (r, g, b) in enumerate(pic.palette):
            table[i] = (g_plte[r], g_plte[g], g_plte[b])
    alpha_plane = ct in (4, 6)

    def msb(v):
        return v >> 8 if d == 16 else v

    def stored(s):
        if ct in (0, 3):
            v = msb(s[0]) if d == 16 else (s[0] * 5 if d == 2 and ct == 0 else s[0])
            return table[v] + (255,)
        if ct == 4:
            return table[msb(s[0])] + (msb(s[1]),)
        colour = tuple(g_idat[msb(v)] for v in s[:3])
        return colour + ((msb(s[3]),) if ct == 6 else (255,))

    zero = table[0] + ((0,) if alpha_plane else (255,)) if ct in (0, 3, 4) else (0, 0, 0, 0 if alpha_plane else 255)
    out = [[zero] * pic.w for _ in range(pic.h)]
    for (y, xs) in pic.rows()[:rows_done]:
        for x in xs:
            out[y][x] = stored(pic.pixels[y][x])

    # Transparency and key colour.
    kind, key = 0, 0
    if ct in (4, 6):
        kind = 2
    elif trns is not None:
        values = list(trns) + [255] * (256 - len(trns))
        if ct == 3:
            kind = 1 if sum(1 for a in values[:len(trns)] if a != 255) == 1 else 2
            for i in range(len(trns)):
                if values[i] == 0:
                    key = rgb(*table[i])
                    break
        else:
            kind = 1

            def key_stored(k):
                sample = (values[2 * k] << 8) | values[2 * k + 1]
                if d == 16:
                    return sample >> 8
                if d == 2:
                    return (sample & 3) * 5
                return sample & ((1 << d) - 1)
            if ct == 0:
                key = rgb(*table[key_stored(0)])
            else:
                key = rgb(*(g_idat[key_stored(k)] for k in range(3)))
    return ('picture', pic.w, pic.h, bits, out, kind, key)


def reader2_picture(pic, g2, gamma_idat, gamma_plte, palette_written, trns, rows_done):
    ct, d = pic.ct, pic.d
    target = 4 if d == 2 else 8 if d == 16 else d
    if ct == 0:
        bits = {1: 1, 4: 4, 8: 8}[target]
    elif ct == 3:
        bits = 4 if d == 2 else d
    else:
        bits = {4: 8, 2: 24, 6: 32}[ct]

    palette = []
    if ct == 0:
        count = 1 << target
        step = 255 // (count - 1)
        palette = [(g2[step * i] if gamma_idat else step * i,) * 3 for i in range(count)]
    elif ct == 4:
        palette = [(g2[i] if gamma_idat else i,) * 3 for i in range(256)]
    elif ct == 3 and palette_written:
        palette = [tuple(g2[c] if gamma_plte else c for c in colour) for colour in pic.palette[:256]]
        if d == 2:
            spread = [(0, 0, 0)] * 16
            for i, colour in enumerate(palette[:4]):
                spread[5 * i] = colour
            palette = spread
    table = palette[:1 << bits] if bits <= 8 else []

    def scale(v):
        return v * 255 // 65535 if d == 16 else v

    def index_of(s):
        if ct == 0:
            if d == 16:
                return s * 255 // 65535
            return s if d == target else s * ((1 << target) - 1) // ((1 << d) - 1)
        if ct == 3:
            return s * 5 if d == 2 else s
        return scale(s)

    def colour_of(index):
        return table[index] if index < len(table) else (0, 0, 0)

    def pixel(s):
        if ct in (0, 3, 4):
            return colour_of(index_of(s[0])) + (255,)
        colour = tuple(g2[scale(v)] if gamma_idat else scale(v) for v in s[:3])
        return colour + ((scale(s[3]),) if ct == 6 else (255,))

    # The transparent colour: a grey key resolves through the palette, an
    # RGB one through the gamma of the pixels.
    def key_index(data):
        if len(data) < 2:
            return None
        g = (data[0] << 8) | data[1]
        return g * 15 // 3 if d == 2 else (g * 255 // 65535 if d == 16 else g & 0xFF)

    def key_rgb(data):
        if ct not in (2, 6) or len(data) < 6:
            return None
        return [scale_key((data[2 * k] << 8) | data[2 * k + 1]) for k in range(3)]

    def scale_key(v):
        return v * 255 // 65535 if d == 16 else v & 0xFF

    def palette_colour(index):
        if index is None or index >= len(palette) or index >= (1 << bits):
            return None
        return rgb(*palette[index])

    transparent = COLOUR_NONE
    if trns is not None and ct in (0, 2):
        if ct == 0:
            colour = palette_colour(key_index(trns))
            transparent = COLOUR_NONE if colour is None else colour
        else:
            components = key_rgb(trns)
            if components is not None:
                transparent = rgb(*(g2[c] if gamma_idat else c for c in components))

    zero = colour_of(0) + (255,) if bits <= 8 else (0, 0, 0, 0 if bits == 32 else 255)
    out = [[zero] * pic.w for _ in range(pic.h)]
    for (y, xs) in pic.rows()[:rows_done]:
        for x in xs:
            out[y][x] = pixel(pic.pixels[y][x])
    return ('picture', pic.w, pic.h, bits, out, transparent)


def row_sizes(w, h, d, ct, interlace):
    """The bytes (filter byte included) of each row of image data, in file
    order."""
    sizes = []
    bits = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ct] * d
    for r0, c0, rs, cs in (ADAM7 if interlace else [(0, 0, 1, 1)]):
        columns = len(range(c0, w, cs))
        if not columns:
            continue
        sizes += [(columns * bits + 7) // 8 + 1] * len(range(r0, h, rs))
    return sizes


def rows_within(sizes, available):
    done, total = 0, 0
    for size in sizes:
        if total + size > available:
            break
        total += size
        done += 1
    return done


def read_chunk(png, at, cut_ok=False):
    """(length, type, data, crc matches) of the chunk at, or None when the
    file does not hold its length, data and CRC. With cut_ok, an IDAT chunk
    the file ends in gives the data the file holds (its CRC never matches)."""
    if at + 8 > len(png):
        return None
    length = struct.unpack('>I', png[at:at + 4])[0]
    ctype, data = png[at + 4:at + 8], png[at + 8:at + 8 + length]
    if length > 0x7FFFFFFF:
        return None
    if at + 12 + length > len(png):
        return (length, ctype, data, False) if cut_ok and ctype == b'IDAT' else None
    crc = struct.unpack('>I', png[at + 8 + length:at + 12 + length])[0]
    return length, ctype, data, crc == zlib.crc32(ctype + data) & 0xFFFFFFFF


def idat_run(png, at, header):
    """Reader 3 over the run of image data starting at the IDAT chunk at:
    (whether the load goes on, rows decoded, where the next chunk starts).
    The data is inflated until the rows are complete or the stream ends;
    a used-up chunk is followed by the next, which must be an IDAT chunk
    with a matching CRC before it; invalid compressed data ends the rows,
    and the load goes on when that chunk's CRC matches. The file may end
    inside the run: the rows decoded by then stay, and the load stops."""
    w, h, d, ct, interlace = header
    sizes = row_sizes(w, h, d, ct, interlace)
    needed = sum(sizes)
    inflater = zlib.decompressobj()
    produced = 0
    while True:
        length, _, data, crc_ok = read_chunk(png, at, cut_ok=True)
        end = at + 12 + length
        failed = False
        for i in range(len(data)):
            if produced >= needed or inflater.eof:
                break
            try:
                produced += len(inflater.decompress(data[i:i + 1]))
            except zlib.error:
                failed = True
                break
        if failed or produced >= needed or inflater.eof:
            return crc_ok, rows_within(sizes, produced), end
        # The chunk is used up and more rows are wanted.
        if not crc_ok:
            return False, rows_within(sizes, produced), end
        following = read_chunk(png, end, cut_ok=True)
        if following is None or following[1] != b'IDAT':
            return False, rows_within(sizes, produced), end
        at = end


def reader3(png, pic=None):
    """Reader 3's picture of a file: ('empty',), ('no_pixels', chunks) or
    ('picture', chunks, picture as reader1_picture gives it)."""
    if png[:8] != SIGNATURE:
        return ('empty',)
    at, chunks, data_seen = 8, 0, False
    header, gamma, gamma_at_plte, palette, trns, rows = None, None, None, None, None, 0
    while True:
        found = read_chunk(png, at, cut_ok=not data_seen)
        if found is None:
            break
        length, ctype, data, crc_ok = found
        if (chunks == 0) != (ctype == b'IHDR'):
            return ('empty',)
        if (data_seen and ctype == b'IDAT') or ctype == b'cHRM' or (ctype == b'gAMA' and length != 4):
            at += 12 + length
            continue
        chunks += 1
        if ctype == b'IDAT':
            data_seen = True
            if header is None:
                break
            more, rows, at = idat_run(png, at, header)
            if not more:
                break
            continue
        if not crc_ok:
            break
        if ctype == b'IHDR':
            if length < 13:
                break
            w, hh, d, ct, comp, _, interlace = struct.unpack('>IIBBBBB', data[:13])
            if w > 65535 or hh > 65535 or comp != 0 or interlace > 1 or d not in LEGAL.get(ct, ()) or not w or not hh:
                break
            bits = {0: {2: 4, 16: 8}.get(d, d), 3: {2: 4}.get(d, d), 4: 8, 2: 24, 6: 24}[ct]
            stride = (bits * w + 31) // 32 * 4
            if stride * hh > 1 << 30 or (ct in (4, 6) and w * hh > 1 << 30):
                break
            if header is None:
                header = (w, hh, d, ct, interlace)
        elif ctype == b'PLTE':
            if length % 3 or length // 3 > 256 or palette is not None:
                break
            palette = [tuple(data[i:i + 3]) for i in range(0, length, 3)]
            gamma_at_plte = gamma
        elif ctype == b'tRNS':
            if length > 256:
                break
            trns = data
        elif ctype == b'gAMA':
            value = struct.unpack('>I', data)[0]
            if value:
                gamma = value
        elif ctype == b'IEND':
            break
        at += 12 + length
    if chunks == 0:
        return ('empty',)
    if header is None:
        return ('no_pixels', chunks)
    w, hh, d, ct, interlace = header
    if rows:
        assert pic is not None and (pic.w, pic.h, pic.d, pic.ct) == (w, hh, d, ct), 'reader 3 needs the samples'
        model = Picture(ct, d, w, hh, interlace)
        model.pixels = pic.pixels
    else:
        model = Picture(ct, d, w, hh, interlace)
    model.palette = palette
    picture = reader1_picture(model, r1_gamma_map(gamma), r1_gamma_map(gamma_at_plte), palette is not None, trns,
                              rows)
    return ('picture', chunks, picture)


# ---------------------------------------------------------------------------
# The fixtures
# ---------------------------------------------------------------------------

FIXTURES = []


def add(name, png, r1, r2, pic=None):
    FIXTURES.append((name, png, r1, r2, reader3(png, pic)))


def add_standard(name, pic, **kw):
    png, r1, r2 = standard(pic, Options(**kw))
    add(name, png, r1, r2, pic)


def base_file(pic):
    """A file with every kind of chunk boundary: IHDR, gAMA, PLTE, tRNS,
    tEXt, two IDAT chunks, IEND. Returns the chunks."""
    data, _ = image_data(pic)
    compressed = zlib.compress(data, 9)
    half = len(compressed) // 2
    return [chunk('IHDR', ihdr_data(pic.w, pic.h, pic.d, pic.ct)),
            chunk('gAMA', be32(45455)),
            chunk('PLTE', b''.join(bytes(c) for c in pic.palette)),
            chunk('tRNS', bytes([0, 128])),
            chunk('tEXt', b'Title\0Fixture'),
            chunk('IDAT', compressed[:half]),
            chunk('IDAT', compressed[half:]),
            chunk('IEND')]


def pictures_of_every_format():
    for ct, depths in LEGAL.items():
        for d in depths:
            for interlace in (0, 1):
                pic = Picture(ct, d, 13, 11, interlace, palette_size=180 if (ct, d) == (3, 8) else None)
                add_standard('ct%d_d%d_%s' % (ct, d, 'adam7' if interlace else 'seq'), pic)


def small_pictures():
    add_standard('one_pixel_rgba', Picture(6, 8, 1, 1))
    add_standard('one_wide_adam7', Picture(2, 8, 1, 9, 1))
    add_standard('three_square_adam7_skips_pass_2', Picture(0, 1, 3, 3, 1))
    add_standard('four_by_one_indexed_2bit_adam7', Picture(3, 2, 4, 1, 1))
    add_standard('seventeen_wide_grey_2bit', Picture(0, 2, 17, 3))


def transparency():
    add_standard('trns_grey8', Picture(0, 8, 9, 5), trns=bytes([0, 0x40]))
    add_standard('trns_grey1', Picture(0, 1, 9, 5), trns=bytes([0, 1]))
    add_standard('trns_grey2', Picture(0, 2, 9, 5), trns=bytes([0, 3]))
    add_standard('trns_grey4_adam7', Picture(0, 4, 9, 5, 1), trns=bytes([0, 9]))
    add_standard('trns_grey16', Picture(0, 16, 9, 5), trns=bytes([0xFF, 0x00]))
    add_standard('trns_rgb8', Picture(2, 8, 9, 5), trns=bytes([0, 0x10, 0, 0x20, 0, 0x30]))
    add_standard('trns_rgb16', Picture(2, 16, 9, 5), trns=bytes([0x12, 0x34, 0xFF, 0xFF, 0x00, 0x80]))
    add_standard('trns_indexed_one_key', Picture(3, 8, 9, 5, palette_size=20), trns=bytes([255, 255, 0, 255]))
    add_standard('trns_indexed_two_partial', Picture(3, 4, 9, 5), trns=bytes([255, 10, 200]))
    add_standard('trns_indexed_none_zero', Picture(3, 1, 9, 5), trns=bytes([255, 128]))
    # Shorter than the colour type needs: reader 2 ignores them.
    add_standard('trns_rgb_short', Picture(2, 8, 9, 5), trns=bytes([0, 1, 0, 2]))
    add_standard('trns_grey_short', Picture(0, 8, 9, 5), trns=bytes([7]))


def gamma():
    add_standard('gamma_45455_rgb8', Picture(2, 8, 9, 5), gamma=45455)
    add_standard('gamma_100000_rgb8', Picture(2, 8, 9, 5), gamma=100000)
    add_standard('gamma_100000_grey4', Picture(0, 4, 9, 5), gamma=100000)
    add_standard('gamma_100000_grey16_adam7', Picture(0, 16, 9, 5, 1), gamma=100000)
    add_standard('gamma_100000_indexed8', Picture(3, 8, 9, 5, palette_size=40), gamma=100000)
    add_standard('gamma_after_plte_indexed4', Picture(3, 4, 9, 5), gamma=100000, gamma_after_plte=True)
    add_standard('gamma_220000_rgba16', Picture(6, 16, 9, 5), gamma=220000)
    add_standard('gamma_100000_grey_alpha8', Picture(4, 8, 9, 5), gamma=100000)
    add_standard('gamma_and_trns_grey8', Picture(0, 8, 9, 5), gamma=100000, trns=bytes([0, 0x80]))
    add_standard('gamma_and_trns_rgb8', Picture(2, 8, 9, 5), gamma=100000, trns=bytes([0, 0x10, 0, 0x20, 0, 0x30]))
    # A gAMA of the wrong size is ignored by both readers: empty, short or
    # long, before or after the palette.
    add_standard('gamma_short', Picture(2, 8, 9, 5), gamma_data=bytes([0, 1]))
    add_standard('gamma_empty_rgb8', Picture(2, 8, 9, 5), gamma_data=b'')
    add_standard('gamma_long_rgb8', Picture(2, 8, 9, 5), gamma_data=be32(45455) + bytes([0, 0]))
    add_standard('gamma_empty_indexed8', Picture(3, 8, 9, 5, palette_size=40), gamma_data=b'')
    add_standard('gamma_short_after_plte', Picture(3, 4, 9, 5), gamma_data=bytes([1]), gamma_after_plte=True)


def palettes():
    add_standard('suggested_palette_rgb8', Picture(2, 8, 9, 5), suggested_plte=bytes(range(30)))
    add_standard('indexed_without_palette', Picture(3, 1, 9, 5), plte=False)
    pic = Picture(3, 8, 9, 5, palette_size=16)
    png, _, r2 = standard(pic, Options(suggested_plte=bytes(3 * 257)))
    # A second PLTE chunk (here of 257 entries, or shorter than the first):
    # a file has one palette, and both readers refuse another.
    add('palette_257_entries', png, r1_error('EPNGInvalidPalette'), r2_error(R2_PALETTE), pic)
    png, _, _ = standard(pic, Options(suggested_plte=bytes(range(12))))
    add('second_palette_shorter', png, r1_error('EPNGInvalidPalette'), r2_error(R2_PALETTE), pic)
    png, _, _ = standard(Picture(3, 4, 9, 5), Options(suggested_plte=bytes(7)))
    add('palette_not_multiple_of_3', png, r1_error('EPNGInvalidPalette'), r2_error(R2_PALETTE))


def filters():
    add_standard('filter_5_and_255_rgb8', Picture(2, 8, 9, 6), filter_of=lambda k: [5, 255, 1, 5, 2, 7][k % 6])
    add_standard('filter_7_grey1_adam7', Picture(0, 1, 11, 7, 1), filter_of=lambda k: 7 if k % 2 else 4)
    add_standard('paeth_only_rgba16', Picture(6, 16, 9, 5), filter_of=lambda k: 4)
    add_standard('average_only_grey_alpha16_adam7', Picture(4, 16, 9, 6, 1), filter_of=lambda k: 3)


def image_data_runs():
    pic = Picture(6, 8, 11, 9)
    compressed_size = len(zlib.compress(image_data(pic)[0], 9))
    third = compressed_size // 3
    add_standard('idat_three_chunks_one_empty', pic, split=[third, third, 2 * third])
    add_standard('idat_lower_case', Picture(2, 8, 9, 5), idat_type=b'idat')
    add_standard('idat_interrupted_by_text', Picture(0, 8, 40, 30), split=[60],
                 interrupt=chunk('tEXt', b'Note\0between'))
    # A valid file whose image data (stored, not compressed) ends a few bytes
    # after the first 65535 of its only IDAT chunk: the zlib stream's checksum
    # lies in the part of the chunk after the last row.
    for w in range(200, 400):
        pic = Picture(0, 8, w, 1)
        row = w + 1
        for h in range(60000 // row, 70000 // row):
            size = len(zlib.compress(bytes(row * h), 0))
            if 65536 <= size <= 65539:
                pic = Picture(0, 8, w, h)
                png, r1, r2 = standard(pic, Options(level=0))
                assert 65536 <= len(zlib.compress(image_data(pic)[0], 0)) <= 65539
                add('idat_checksum_after_65535_bytes', png, r1, r2, pic)
                return


def unusual_chunks():
    add_standard('unknown_ancillary_kept', Picture(2, 8, 9, 5), before_idat=[chunk('teST', b'anything')])
    pic = Picture(2, 8, 9, 5)
    png, r1, r2 = standard(pic, Options(before_idat=[chunk('TEST', b'anything')]))
    add('unknown_critical', png, r1_error('EPNGUnknownCriticalChunk'), r2_error(R2_CRITICAL), pic)
    add_standard('chrm_text_ztxt_time', Picture(2, 8, 9, 5),
                 before_idat=[chunk('cHRM', bytes(32)), chunk('tEXt', b'Author\0Someone'),
                              chunk('zTXt', b'Comment\0\0' + zlib.compress(b'compressed text')),
                              chunk('tIME', bytes([7, 208, 1, 2, 3, 4, 5]))])
    add_standard('bytes_after_iend', Picture(0, 8, 9, 5), tail=b'trailing bytes')
    # A second header, after the image data or before it (naming a picture
    # of 540 MB): refused by all three readers, before a bitmap is made for
    # it.
    pic = Picture(2, 8, 9, 5)
    png, _, _ = standard(pic, Options(after_idat=[chunk('IHDR', ihdr_data(9, 5, 8, 2))]))
    add('second_ihdr_after_data', png, r1_error('EPngInvalidIHDR'), r2_error(R2_CRITICAL), pic)
    png, _, _ = standard(pic, Options(before_idat=[chunk('IHDR', ihdr_data(15000, 12000, 8, 2))]))
    add('second_ihdr_of_540_mb', png, r1_error('EPngInvalidIHDR'), r2_error(R2_CRITICAL), pic)
    # Chunk types are case-sensitive in both readers: an "iDAT" chunk is an
    # unknown ancillary chunk (skipped; its black pixels are not the
    # picture's), and a file of "ihdr", "idat" and "iend" has no header.
    pic = Picture(2, 8, 9, 5)
    black = zlib.compress(bytes(5 * (1 + 9 * 3)))
    add_standard('ancillary_idat_ignored', pic, before_idat=[chunk('iDAT', black)])
    png, _, _ = standard(pic, Options())
    lower = bytearray(png)
    for name in (b'IHDR', b'IDAT', b'IEND'):
        at = png.index(name)
        lower[at:at + 4] = name.lower()
        length = struct.unpack('>I', png[at - 4:at])[0]
        lower[at + 4 + length:at + 8 + length] = be32(zlib.crc32(bytes(lower[at:at + 4 + length])))
    add('critical_chunks_lower_case', bytes(lower), r1_error('EPNGIHDRNotFirst'), r2_error(R2_INVALID))
    pic = Picture(2, 8, 9, 5, 1)
    png, _, r2 = standard(pic, Options(ihdr=ihdr_data(9, 5, 8, 2, interlace=2)))
    add('interlace_method_2', png, r1_error('EPNGUnknownInterlace'), r2)
    add_standard('filter_method_1', Picture(2, 8, 9, 5), ihdr=ihdr_data(9, 5, 8, 2, filt=1))


def data_ending_early():
    add_standard('early_end_at_row_rgb8', Picture(2, 8, 9, 11), rows=5)
    add_standard('early_end_at_row_grey8_bkgd', Picture(0, 8, 9, 11), rows=4, bkgd=bytes([0, 0x80]))
    add_standard('early_end_at_row_rgba8_bkgd', Picture(6, 8, 9, 11), rows=4, bkgd=bytes([0, 10, 0, 20, 0, 30]))
    add_standard('early_end_at_row_indexed2_bkgd', Picture(3, 2, 9, 11), rows=3, bkgd=bytes([2]))
    add_standard('early_end_at_row_grey2_adam7', Picture(0, 2, 9, 11, 1), rows=6)
    add_standard('early_end_bkgd_short', Picture(2, 8, 9, 11), rows=2, bkgd=bytes([0, 1]))
    add_standard('early_end_mid_row_rgb8', Picture(2, 8, 9, 11), cut=5 * 28 + 9)
    add_standard('truncated_stream_rgb8', Picture(2, 8, 30, 20), truncate=0.5)
    add_standard('truncated_stream_grey16_adam7_bkgd', Picture(0, 16, 30, 20, 1), truncate=0.4,
                 bkgd=bytes([0x40, 0x00]))
    add_standard('garbage_after_stream', Picture(2, 8, 9, 5), garbage=b'\x00' * 40)


def files_cut_short():
    """Files that end inside their image data, at 40, 70 and 95 % of the
    compressed bytes, in several IDAT chunks; rows of every filter type."""
    pictures = [
        ('rgb8', Picture(2, 8, 40, 30), {}),
        ('grey16_adam7', Picture(0, 16, 33, 27, 1), {}),
        ('indexed4_bkgd', Picture(3, 4, 41, 25), {'bkgd': bytes([3])}),
        ('rgba8_adam7', Picture(6, 8, 30, 22, 1), {}),
        ('grey_alpha8', Picture(4, 8, 35, 20), {'gamma': 100000}),
    ]
    for name, pic, kw in pictures:
        for percent in (40, 70, 95):
            add_standard('cut_%d_%s' % (percent, name), pic, file_cut=percent / 100, chunk_size=700, level=6,
                         **kw)


def compressed_data_errors():
    pic = Picture(2, 8, 9, 5)
    data, _ = image_data(pic)
    body = zlib.compress(data, 9)
    ihdr = chunk('IHDR', ihdr_data(9, 5, 8, 2))
    # An invalid block type (3) right after the zlib header.
    bad_block = body[:2] + bytes([0x07]) + body[3:]
    add('deflate_invalid_block', SIGNATURE + ihdr + chunk('IDAT', bad_block) + chunk('IEND'),
        r1_zlib('data error (-3)'), r2_error(R2_COMPRESSION), pic)
    add('zlib_header_check_fails', SIGNATURE + ihdr + chunk('IDAT', bytes([0x78, 0x00]) + body[2:]) + chunk('IEND'),
        r1_zlib('data error (-3)'), r2_error(R2_COMPRESSION), pic)
    # A stream that asks for a preset dictionary (FDICT set, dictionary id).
    header = 0x7800 | 0x20
    header += 31 - header % 31
    dict_stream = struct.pack('>H', header) + be32(1) + body[2:]
    add('zlib_preset_dictionary', SIGNATURE + ihdr + chunk('IDAT', dict_stream) + chunk('IEND'),
        r1_zlib('need dictionary (2)'), r2_error(R2_COMPRESSION), pic)


def corrupt_files():
    pic = Picture(3, 8, 12, 8, palette_size=64)
    chunks = base_file(pic)
    whole = SIGNATURE + b''.join(chunks)
    full2 = full2_with_gamma(pic)
    # Truncated at every chunk boundary, and inside the signature, a length,
    # the image data and the last CRC.
    cuts = [('signature_part', 5)]
    offset = len(SIGNATURE)
    cuts.append(('after_signature', offset))
    names = ['ihdr', 'gama', 'plte', 'trns', 'text', 'idat1', 'idat2']
    for name, c in zip(names, chunks):
        if name == 'idat1':
            cuts.append(('inside_idat1', offset + 8 + len(c) // 2))
        offset += len(c)
        cuts.append(('after_' + name, offset))
    cuts.append(('inside_length', len(SIGNATURE) + 2))
    cuts.append(('inside_iend_crc', len(whole) - 2))
    # A file that ends inside its image data (or between its IDAT chunks)
    # loads the rows the compressed bytes it holds decode to.
    idat1_at = len(SIGNATURE) + sum(len(c) for c in chunks[:5]) + 8
    compressed = zlib.compress(image_data(pic)[0], 9)
    for name, at in cuts:
        if name in ('inside_idat1', 'after_idat1'):
            present = min(at, idat1_at + len(compressed) // 2) - idat1_at
            add('truncated_' + name, whole[:at], full1_with_trns(pic, rows_of(pic, compressed[:present])),
                full2_with_gamma(pic, rows_of(pic, compressed[:present])), pic)
            continue
        r1 = r1_error('EPNGInvalidFileHeader' if at < 8 else 'EPngUnexpectedEnd')
        add('truncated_' + name, whole[:at], r1, r2_error(R2_INVALID), pic)

    # A wrong CRC in each kind of chunk.
    def bad_crc(index):
        c = bytearray(chunks[index])
        c[-1] ^= 0x55
        return SIGNATURE + b''.join(chunks[:index]) + bytes(c) + b''.join(chunks[index + 1:])
    add('bad_crc_ihdr', bad_crc(0), r1_error('EPngInvalidCRC'), r2_error(R2_CRC), pic)
    add('bad_crc_gama', bad_crc(1), r1_error('EPngInvalidCRC'), r2_error(R2_CRC), pic)
    add('bad_crc_plte', bad_crc(2), r1_error('EPngInvalidCRC'), r2_error(R2_CRC), pic)
    add('bad_crc_trns', bad_crc(3), r1_error('EPngInvalidCRC'), r2_error(R2_CRC), pic)
    add('bad_crc_text', bad_crc(4), r1_error('EPngInvalidCRC'), full2, pic)
    add('bad_crc_idat', bad_crc(5), r1_error('EPngInvalidCRC'), r2_error(R2_CRC), pic)
    add('bad_crc_iend', bad_crc(7), r1_error('EPngInvalidCRC'), full2, pic)
    add('bad_signature', b'\x89PNG\r\n\x1a\x0b' + b''.join(chunks), r1_error('EPNGInvalidFileHeader'),
        r2_error(R2_INVALID))
    add('whole_base_file', whole, full1_with_trns(pic), full2_with_gamma(pic), pic)

    # Lengths past the end of the file.
    def with_length(index, length):
        c = bytearray(chunks[index])
        c[0:4] = be32(length)
        return SIGNATURE + b''.join(chunks[:index]) + bytes(c) + b''.join(chunks[index + 1:])
    # The last IDAT chunk's length points past the end of the file, as if
    # the file were cut short in it: its data runs to the end of the file.
    # Reader 1 takes the rows and stops; reader 2 finds the bytes after the
    # compressed stream (the chunk's CRC and IEND) taken for its data.
    add('length_past_end_idat', with_length(6, 10000), full1_with_trns(pic), r2_error(R2_EXTRA), pic)
    add('length_ffffffff_text', with_length(4, 0xFFFFFFFF), r1_error('EPngUnexpectedEnd'), r2_error(R2_INVALID), pic)
    add('length_80000000_ihdr', with_length(0, 0x80000000), r1_error('EPngUnexpectedEnd'), r2_error(R2_INVALID), pic)


def full1_with_trns(pic, rows=None):
    _, r1, _ = standard(pic, Options(gamma=45455, trns=bytes([0, 128]), rows=rows))
    return r1


def full2_with_gamma(pic, rows=None):
    _, _, r2 = standard(pic, Options(gamma=45455, trns=bytes([0, 128]), rows=rows))
    return r2


def rows_of(pic, compressed):
    """The rows (in file order) the compressed bytes decode to."""
    sizes = row_sizes(pic.w, pic.h, pic.d, pic.ct, pic.interlace)
    return rows_within(sizes, len(zlib.decompressobj().decompress(compressed)))


def bad_headers():
    body = chunk('IDAT', zlib.compress(bytes(64), 9)) + chunk('IEND')

    def header_file(w, h, d, ct, comp=0, interlace=0, palette=False):
        extra = chunk('PLTE', bytes(48)) if palette else b''
        return SIGNATURE + chunk('IHDR', ihdr_data(w, h, d, ct, comp, 0, interlace)) + extra + body
    for ct, d in [(2, 4), (3, 16), (4, 4), (6, 1), (0, 3), (7, 8), (1, 8), (0, 0)]:
        add('forbidden_ct%d_d%d' % (ct, d), header_file(4, 4, d, ct, palette=ct == 3),
            r1_error('EPngInvalidIHDR'), r2_error(R2_COLOUR_FORMAT))
    add('zero_width', header_file(0, 4, 8, 0), r1_error('EPngInvalidIHDR'), r2_error(R2_INVALID))
    add('zero_height', header_file(4, 0, 8, 0), r1_error('EPngInvalidIHDR'), r2_error(R2_INVALID))
    # Both readers refuse a side above 65535 at the header, before making a
    # bitmap for it (6094880 x 32 RGBA would be 780 MB).
    add('width_65536', header_file(65536, 1, 1, 0), r1_error('EPNGSizeExceeds'), r2_error(R2_INVALID))
    add('height_65536', header_file(1, 65536, 1, 0), r1_error('EPNGSizeExceeds'), r2_error(R2_INVALID))
    add('size_6094880x32_rgba', header_file(6094880, 32, 8, 6), r1_error('EPNGSizeExceeds'),
        r2_error(R2_INVALID))
    add('width_ffffffff', header_file(0xFFFFFFFF, 1, 8, 0), r1_error('EPNGSizeExceeds'), r2_error(R2_INVALID))
    add('size_65535_square_rgba', header_file(65535, 65535, 8, 6), r1_error('EPNGOutMemory'),
        r2_error(R2_INVALID))
    add('unknown_compression', header_file(4, 4, 8, 0, comp=1), r1_error('EPNGUnknownCompression'),
        r2_error(R2_SCHEME))
    add('ihdr_short', SIGNATURE + chunk('IHDR', ihdr_data(4, 4, 8, 0)[:12]) + body, r1_error('EPngInvalidIHDR'),
        r2_error(R2_INVALID))
    add('ihdr_not_first', SIGNATURE + chunk('tEXt', b'a\0b') + chunk('IHDR', ihdr_data(4, 4, 8, 0)) + body,
        r1_error('EPNGIHDRNotFirst'), r2_error(R2_INVALID))
    add('no_image_data', SIGNATURE + chunk('IHDR', ihdr_data(4, 4, 8, 0)) + chunk('IEND'),
        r1_error('EPNGNoImageData'), r2_error(R2_INVALID))
    add('empty_file', b'', r1_error('EPNGInvalidFileHeader'), r2_error(R2_INVALID))


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

def c_bytes(data):
    out = []
    for i in range(0, len(data), 24):
        out.append('    ' + ','.join('0x%02x' % b for b in data[i:i + 24]) + ',')
    return '\n'.join(out) if out else '    0'


def c_wide(text):
    escaped = text.replace('\\', '\\\\').replace('"', '\\"').replace('\r', '\\r').replace('\n', '\\n')
    return 'L"%s"' % escaped


def flatten(rows):
    return bytes(v for row in rows for px in row for v in px)


def emit(path):
    lines = ['// Made by tests/imaging/make_png_fixtures.py; do not edit.',
             '#include "tests/imaging/png_fixtures.h"', '', 'namespace {', '']
    table = []
    for i, (name, png, r1, r2, r3) in enumerate(FIXTURES):
        lines.append('const std::uint8_t kData%d[] = {\n%s\n};' % (i, c_bytes(png)))

        def pixels(result, tag):
            _, w, h, bits, rows = result[:5]
            rgba = flatten(rows)
            crc = zlib.crc32(rgba) & 0xFFFFFFFF
            if w * h <= FULL_PICTURE_LIMIT:
                lines.append('const std::uint8_t k%s%d[] = {\n%s\n};' % (tag, i, c_bytes(rgba)))
                return '{%du, %du, %d, k%s%d, 0x%08xu}' % (w, h, bits, tag, i, crc)
            return '{%du, %du, %d, nullptr, 0x%08xu}' % (w, h, bits, crc)
        if r1[0] == 'picture':
            e1 = '{nullptr, nullptr, %s, %d, 0x%08xu}' % (pixels(r1, 'First'), r1[5], r1[6])
        else:
            e1 = '{"%s", %s, {}, 0, 0}' % (r1[0], c_wide(r1[1]))
        if r2[0] == 'picture':
            e2 = '{nullptr, nullptr, %s, 0x%08xu}' % (pixels(r2, 'Second'), r2[5])
        else:
            e2 = '{"%s", %s, {}, 0}' % (r2[0], c_wide(r2[1]))
        if r3[0] == 'picture':
            e3 = '{2, %du, %s}' % (r3[1], pixels(r3[2], 'Third'))
        else:
            e3 = '{%d, %du, {}}' % (0 if r3[0] == 'empty' else 1, r3[1] if len(r3) > 1 else 0)
        table.append('    {"%s", kData%d, %d, %s, %s, %s},' % (name, i, len(png), e1, e2, e3))
    lines += ['', '}  // namespace', '', 'const PngFixture kPngFixtures[] = {'] + table + [
        '};', 'const std::size_t kPngFixtureCount = sizeof kPngFixtures / sizeof kPngFixtures[0];', '']
    with open(path, 'w') as f:
        f.write('\n'.join(lines))


def main():
    pictures_of_every_format()
    small_pictures()
    transparency()
    gamma()
    palettes()
    filters()
    image_data_runs()
    unusual_chunks()
    data_ending_early()
    files_cut_short()
    compressed_data_errors()
    corrupt_files()
    bad_headers()
    names = [f[0] for f in FIXTURES]
    assert len(names) == len(set(names)), 'fixture names must be unique'
    if sys.argv[1] == '--files':
        os.makedirs(sys.argv[2], exist_ok=True)
        for name, png, _, _, _ in FIXTURES:
            with open(os.path.join(sys.argv[2], name + '.png'), 'wb') as f:
                f.write(png)
    else:
        emit(sys.argv[1])


if __name__ == '__main__':
    main()
