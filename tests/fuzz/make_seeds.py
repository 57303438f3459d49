#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets that do not read PNG files
(those take the PNG fixtures, made by tests/imaging/make_png_fixtures.py).

Every seed is made here from small texts and numbers, laid out as the target
reads its bytes (tests/fuzz/fuzz_check.h: Byte, Word, Long little-endian,
Flag = Byte & 1, Range(lo, hi) = lo + Long % (hi - lo + 1), Text(max) = a Word
length and the bytes). The same layout makes the regression inputs of
tests/fuzz/<target>/ (--regressions FOLDER writes them there).

Usage: make_seeds.py SEEDS_FOLDER
       make_seeds.py --regressions TESTS_FUZZ_FOLDER
"""
import base64
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib


class In:
    """The bytes of one input, written in the order the target reads them."""

    def __init__(self):
        self.data = b''

    def byte(self, v):
        self.data += bytes([v & 0xFF])
        return self

    def word(self, v):
        self.data += struct.pack('<H', v & 0xFFFF)
        return self

    def long(self, v):
        self.data += struct.pack('<I', v & 0xFFFFFFFF)
        return self

    def float(self, f):
        self.data += struct.pack('<f', f)
        return self

    def flag(self, b):
        return self.byte(1 if b else 0)

    def range(self, lo, v):
        return self.long(v - lo)

    def text(self, s):
        s = s.encode('latin-1') if isinstance(s, str) else s
        return self.word(len(s)).raw(s)

    def raw(self, s):
        self.data += s.encode('latin-1') if isinstance(s, str) else s
        return self


TEXTS = ['', 'a', 'ab', 'abc', 'Hello World', 'caf\xe9 cr\xe8me', 'line one\r\nline two\r\n',
         'x' * 100, 'tab\there', 'a_b=c?d', '=?iso-8859-1?Q?x?=', '\x00\x01\x02\xff\xfe',
         ''.join(chr(i) for i in range(256)), 'The quick brown fox jumps over the lazy dog. ' * 5]

URLS = ['http://user:pass@host:81/a/b?x=1', 'http://host:8080/p', 'ftp://u:pa:ss@h/', 'HTTP://Host',
        'svn+ssh://me@repo/x', 'http://host?q=1', 'host.example/x', 'user@host', '/cgi/q?a=1', '//host:99/x',
        '/', 'http:/x', 'mailto:someone@example.org', '/q?u=http://other/x', './c', '../../c',
        'http://[::1]:8080/x', 'http://h/x#frag', 'http://a@b@c:1:2/']

# Effects: the kinds of tests/fuzz/effects.cpp in order, with typical
# parameters (the values their dialogs' presets use).
EFFECTS = [
    (0, [200, 100]), (1, [3000, 100]), (2, [1000, 50]), (3, [1000, 50]), (4, [-10, 200, 50]),
    (5, [6, 5000, 80]), (6, [-10, 1000, 50]), (7, None), (8, [200, 70, 40]), (9, [30, 60, 60, 30, 11025]),
    (10, [300, 30, 45]), (11, [14, 50, 30, 99, 18, 40]), (12, [31, 45, 60, 25, 12, 90]), (13, [40, 15, 95]),
    (14, [-20, 50, 100]), (15, [-30, 90, 20]), (16, [150]), (17, [90]), (18, [20, 100]), (19, None),
    (20, [80, 20, 20, 80]), (21, []), (22, []), (23, []), (24, [70]), (25, [50]),
]
RATES = [1000, 2000, 8000, 11025, 22050, 44100, 48000, 96000, 192000, 192001, 384000]


def param(i, v):
    """A parameter as Param() reads it: 0, 100, or a 16-bit value (x 0.01)."""
    if v == 0:
        return i.byte(0)
    if v == 100:
        return i.byte(1)
    if float(v).is_integer() and -32768 <= v <= 32767:
        return i.byte(3).word(int(v) + 32768).flag(True)
    return i.byte(3).word(int(round(v * 100)) + 32768).flag(False)


def effect(kind, params, rate_index, channels, frames, signal=None, flags=0, raw=None, wide=False):
    """raw: floats within +-4 (wide: of any size) instead of 16-bit values."""
    i = In().range(0, kind).flag(False).range(0, rate_index).range(1, channels).range(0, frames)
    if kind == 7:
        i.range(0, 3)
        for v in [0.5, -1.0, 1.2, 250, 1000, 4000]:
            param(i, v)
    elif kind == 19:
        i.range(0, 3)
        for v in [100, 20, 200]:
            param(i, v)
    else:
        for v in params:
            param(i, v)
        if kind == 9:
            i.range(-2, 8)
        if kind == 17:
            i.flag(flags == -1)
    if raw is not None:
        i.byte(3 if wide else 1)
        for v in raw:
            i.float(v)
    else:
        i.flag(False)
        for v in signal or []:
            i.word(int(v * 8192) & 0xFFFF)
    i.range(1, 2).range(1, 100).range(1, 7).flag(True)
    return i.data


def bmp_file(width, height, bits, pixels, colors=(), compression=0, masks=None, header=40,
             top_down=False):
    """A BMP file: file header, an info header of header bytes (12 for the
    core form), masks or colour table, then the pixels as given."""
    if header == 12:
        info = struct.pack('<IHHHH', 12, width, height, 1, bits)
        table = b''.join(bytes([b, g, r]) for (r, g, b) in colors)
    else:
        info = struct.pack('<IiiHHIIiiII', header, width, -height if top_down else height, 1, bits,
                           compression, len(pixels), 2835, 2835, len(colors), 0)
        if header >= 52:
            info += struct.pack('<III', *(masks or (0, 0, 0)))
            info += bytes(header - len(info))
            masks = None
        table = b''.join(bytes([b, g, r, 0]) for (r, g, b) in colors)
        if masks:
            table = struct.pack('<III', *masks)
    off = 14 + len(info) + len(table)
    return b'BM' + struct.pack('<IHHI', off + len(pixels), 0, 0, off) + info + table + pixels


def bmp_rows(width, height, bits, rnd):
    stride = (width * bits + 31) // 32 * 4
    return bytes(rnd.randrange(256) for _ in range(stride * height))


def bmp_seeds(rnd):
    grey = [(i, i, i) for i in range(0, 256, 16)]
    out = [bmp_file(5, 3, 1, bmp_rows(5, 3, 1, rnd), [(0, 0, 0), (255, 255, 255)]),
           bmp_file(7, 2, 4, bmp_rows(7, 2, 4, rnd), grey),
           bmp_file(3, 3, 8, bmp_rows(3, 3, 8, rnd), grey, top_down=True),
           bmp_file(4, 2, 16, bmp_rows(4, 2, 16, rnd)),
           bmp_file(3, 2, 16, bmp_rows(3, 2, 16, rnd), compression=3, masks=(0xF800, 0x07E0, 0x001F)),
           bmp_file(3, 2, 24, bmp_rows(3, 2, 24, rnd)),
           bmp_file(2, 2, 32, bmp_rows(2, 2, 32, rnd), compression=3, masks=(0xFF0000, 0xFF00, 0xFF),
                    header=108),
           bmp_file(2, 3, 32, bmp_rows(2, 3, 32, rnd), header=124),
           bmp_file(4, 2, 8, bmp_rows(4, 2, 8, rnd), grey[:4], header=12),
           # RLE8: a run, a literal, an end of line, a jump, the end.
           bmp_file(8, 4, 8, bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 2, 5, 0, 1]), grey,
                    compression=1),
           # RLE4: a run of two colours, a literal of three pixels, the end.
           bmp_file(6, 2, 4, bytes([4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 1]), grey, compression=2)]
    # A packed picture (no file header), as the clipboard holds it.
    out.append(bmp_file(3, 2, 24, bmp_rows(3, 2, 24, rnd))[14:])
    return out


def stored_bar_layout(row, row_count, row_limit, byte, user_define, prefix, name, glyph=b''):
    """A stored toolbar row against a site's rows and the toolbars, a
    "UserDefine" byte and text, a section name with its prefix, and the bytes
    of a link's own glyph."""
    return (In().long(row).range(0, row_count).range(0, row_limit).byte(byte).text(user_define).text(prefix)
            .text(name).raw(glyph).data)


def stored_bar_layout_seeds(rnd):
    grey = [(i, i, i) for i in range(0, 256, 16)]
    glyphs = [bmp_file(16, 16, 8, bmp_rows(16, 16, 8, rnd), grey),
              bmp_file(32, 32, 24, bmp_rows(32, 32, 24, rnd)),
              bmp_file(16, 15, 4, bytes([16, 0x12, 0, 0] * 15 + [0, 1]), grey, compression=2),
              bmp_file(256, 256, 8, bytes([0, 1]), grey, compression=1), b'', b'BM']
    rows = [(0, 0, 4), (2, 1, 4), (3, 3, 4), (7, 2, 4), (5, 4, 4), (-1, 2, 3), (1, 0, 0)]
    texts = [('5', 'Bar', 'Bar3'), ('0F', 'ItemLink', 'itemlink12'), ('x', 'Bar', 'Bar03'), ('', 'Bar', 'Bar'),
             ('1f', 'Bar', 'Bar2147483647'), ('123', 'B', 'B2147483648'), ('09', 'Bar', 'Items')]
    return [stored_bar_layout(r, c, l, n * 37, u, p, nm, g)
            for n, ((r, c, l), (u, p, nm), g) in enumerate(zip(rows, texts, glyphs + [b'']))]


def pstr(s):
    return bytes([len(s)]) + s.encode('latin-1')


class SetMembers(list):
    """The member names of a stored set."""


class Raw(bytes):
    """A stored value given as its bytes, tag and all."""


def extended(v):
    """A float as the 10-byte value the writer stores (NaN as the quiet NaN)."""
    if math.isnan(v):
        return b'\x05' + struct.pack('<QH', 3 << 62, 0x7FFF)
    sign = 0x8000 if math.copysign(1, v) < 0 else 0
    if math.isinf(v):
        return b'\x05' + struct.pack('<QH', 1 << 63, 0x7FFF | sign)
    if v == 0:
        return b'\x05' + struct.pack('<QH', 0, sign)
    m, e = math.frexp(abs(v))  # abs(v) = m * 2**e, 0.5 <= m < 1
    return b'\x05' + struct.pack('<QH', int(m * 2 ** 64), (e - 1 + 16383) | sign)


def stored_value(v):
    """One stored value, in the smallest form the writer uses."""
    if isinstance(v, Raw):
        return bytes(v)
    if isinstance(v, float):
        return extended(v)
    if isinstance(v, SetMembers):
        return b'\x0b' + b''.join(pstr(m) for m in v) + b'\x00'
    if isinstance(v, bool):
        return bytes([9 if v else 8])
    if isinstance(v, int):
        if -128 <= v < 128:
            return b'\x02' + struct.pack('<b', v)
        if -32768 <= v < 32768:
            return b'\x03' + struct.pack('<h', v)
        if -2 ** 31 <= v < 2 ** 31:
            return b'\x04' + struct.pack('<i', v)
        return b'\x13' + struct.pack('<q', v)
    if isinstance(v, bytes):
        return b'\x0a' + struct.pack('<I', len(v)) + v
    if isinstance(v, list):
        return b'\x01' + b''.join(stored_value(x) for x in v) + b'\x00'
    if isinstance(v, tuple):  # an identifier
        return b'\x07' + pstr(v[0])
    if all(ord(c) < 128 for c in v):
        return (b'\x06' + pstr(v)) if len(v) < 256 else (b'\x0c' + struct.pack('<I', len(v)) + v.encode())
    units = v.encode('utf-16-le')
    return b'\x12' + struct.pack('<I', len(units) // 2) + units


def stored_component(cls, name, props, children=()):
    body = pstr(cls) + pstr(name)
    for key, value in props:
        body += pstr(key) + (value if key == 'Items' else stored_value(value))
    body += b'\x00'
    for child in children:
        body += child
    return body + b'\x00'


def stored_seeds():
    items = b'\x0e' + b'\x01' + pstr('Number') + stored_value(3) + pstr('Caption') + stored_value('one') + \
        b'\x00' + b'\x01' + pstr('Caption') + stored_value('zwei \u00fc') + b'\x00' + b'\x00'
    child = stored_component('TFuzzChild', 'Child1', [('Weight', 70000)])
    full = stored_component('TFuzzThing', 'Thing1', [
        ('Number', -5), ('Text', 'hello'), ('Style', ('bsBold',)), ('On', True), ('Image.Data', b'\x01\x02\x03'),
        ('Items', items), ('Values', [1, -300, 2 ** 40]), ('Blob', b'blob'), ('Obsolete', 'gone')], [child])
    return [b'TPF0' + full,
            b'TPF0' + stored_component('TFuzzThing', 'Thing2', [('Text', 'x' * 300), ('Number', 2 ** 33)]),
            b'TPF0' + stored_component('TFuzzThing', '', [('Text', 'Gr\u00fc\u00dfe \u4e16')]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing3', [], [child, stored_component('TFuzzChild', 'C2', [])]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing4', [
                ('Shape', ('shStar',)), ('Sides', SetMembers(['sdLeft', 'sdBottom'])), ('OldStyle', ('fsGone',))]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing5', [('Shape', ('SHROUND',)), ('Sides', SetMembers([]))]),
            # Children naming each other (one stored after it) and nothing.
            b'TPF0' + stored_component('TFuzzThing', 'Thing6', [], [
                stored_component('TFuzzChild', 'C1', [('Partner', ('C2',))]),
                stored_component('TFuzzChild', 'C2', [('Partner', ('C1',)), ('Weight', 2)]),
                stored_component('TFuzzChild', 'C3', [('Partner', ('Nobody',))])]),
            # Decimals: 10-byte values (a denormal, an infinity, NaN), an
            # 8-byte one, integers of each size, and 10-byte values a double
            # cannot hold (too large, too small).
            b'TPF0' + stored_component('TFuzzThing', 'Thing7', [('Ratio', -0.5)]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing8', [('Ratio', 5e-324), ('Number', 1)]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing9', [('Ratio', float('-inf'))]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing10', [('Ratio', float('nan'))]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing11', [('Ratio', Raw(b'\x15' + struct.pack('<d', 1e300)))]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing12', [('Ratio', 7), ('Ratio', 300), ('Ratio', 2 ** 40)]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing13', [
                ('Ratio', Raw(b'\x05' + struct.pack('<QH', (1 << 64) - 1, 16383 + 1023)))]),
            b'TPF0' + stored_component('TFuzzThing', 'Thing14', [
                ('Ratio', Raw(b'\x05' + struct.pack('<QH', 1 << 63, 16383 - 1080)))])]


def wave_format_buffer(tag=1, channels=2, rate=44100, block=4, bits=16, extra=b''):
    record = struct.pack('<HHIIHHH', tag, channels, rate, rate * block, block, bits, len(extra)) + extra
    return record + bytes(512 - len(record))


def wave_format_seeds():
    def holder(buffer):
        return b'TPF0' + stored_component('TFuzzWaveHolder', 'Holder1', [('Format.FormatBuffer', buffer)])
    # PCM, IMA ADPCM with its two extra bytes, a record with the most extra
    # bytes there is room for, and a buffer one byte short.
    return [holder(wave_format_buffer()),
            holder(wave_format_buffer(0x11, 2, 44100, 2048, 4, struct.pack('<H', 2041))),
            holder(wave_format_buffer(0x55, 1, 22050, 1, 0, bytes(494))),
            holder(wave_format_buffer()[:511])]


def tag_seeds():
    pairs = [[('title', 'A Song'), ('artist', 'Someone'), ('album', 'Album'), ('genre', 'Rock'), ('date', '1999-05-01'),
              ('comment', 'said')],
             [('TITLE', ' Caf\u00e9 \u266b '), ('Author', 'B'), ('WM/Genre', '(17)'), ('WM/Year', '2024')],
             [('description', 'text'), ('genre', '42'), ('year', '0042'), ('wm/albumtitle', '\u4e16\u754c')]]
    out = []
    for p in pairs:
        i = In()
        for k, v in p:
            i.text(k).text(v.encode('utf-8'))
        out.append(i.data)
    # Windows-1252 bytes that are no UTF-8.
    out.append(In().text('title').text(b'\x93hi\x94').text('genre').text(b'Jazz\xa0').data)
    # The bodies of ID3v1 tags (the bytes after "TAG"): v1.1 with a track
    # number, v1.0 with a comment of 30 characters, blank-padded fields.
    def id3v1(title, artist, album, year, comment, genre, track=None):
        field = lambda b, n: b[:n].ljust(n, b'\0')
        body = field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
        body += field(comment, 28) + b'\0' + bytes([track]) if track is not None else field(comment, 30)
        return body + bytes([genre])
    out.append(id3v1(b'Caf\xe9 Song', b'Someone', b'Album', b'1999', b'only here', 17, 3))
    out.append(id3v1(b'T', b'', b'', b'20x4', b'c' * 30, 255))
    out.append(id3v1(b'  spaced   ', b'A' * 30, b'\x80\x81', b'0042', b'', 200))
    return out


def cd_device_data_seeds():
    """The fixture drives' tables of contents and inquiry data, and malformed headers."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
    sys.dont_write_bytecode = True  # nothing written into the source tree
    import make_cd_fixtures as cd
    out = []
    for disc in cd.DISCS:
        out.append(cd.inquiry(disc['letter']))
        if disc['tracks']:
            out.append(cd.raw_toc(disc['tracks']))
    audio = cd.raw_toc([('audio', 75, 440.0)] * 99)
    out.append(audio)
    for first, last in [(0, 0), (3, 1), (0, 3), (1, 100), (1, 255)]:
        out.append(audio[:2] + bytes([first, last]) + audio[4:])
    out.append(b'\x05\x80\x00\x32' + b'A' * 96)  # inquiry data without a zero byte
    out.append(audio[:12])  # a short reply
    return out


XMCD_ENTRY = (
    '# xmcd\n#\n# Track frame offsets:\n#\t150\n#\t18000\n#\t33780\n#\n# Disc length: 2475 seconds\n#\n'
    '# Revision: 3\n# Submitted via: tester 1.0\n#\nDISCID=1a09a703\nDTITLE=Some Artist / Some Lo\n'
    'DTITLE=ng Title\nDYEAR=1999\nDGENRE=Rock\nTTITLE0=A\\nB\nTTITLE1=Tab\\there\nTTITLE2=Back\\\\\\slash\n'
    'EXTD=YEAR: 1999\nEXTT0=\nEXTT1=\nEXTT2=\nPLAYORDER=\n')


def cd_track_seeds():
    """The fixture drives' ".cda" files with their discs' tables of contents, damaged files and tables."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
    sys.dont_write_bytecode = True
    import make_cd_fixtures as cd
    out = []
    for disc in cd.DISCS:
        if not disc['tracks']:
            continue
        toc = cd.raw_toc(disc['tracks'])
        placed, _ = cd.layout(disc['tracks'])
        for number, (start, length, _, _) in enumerate(placed, 1):
            out.append(In().text(cd.cda(number, start, length, 0x1234)).raw(toc).data)
    tracks = cd.DISCS[0]['tracks']
    toc = cd.raw_toc(tracks)
    good = cd.cda(2, 310, 225, 1)
    for damaged in [good[:43], good + b'\0', good[:22] + bytes([0, 0]) + good[24:], good[:22] + bytes([200, 0]) + good[24:],
                    good[:4] + bytes([37, 0, 0, 0]) + good[8:], good[:12]]:
        out.append(In().text(damaged).raw(toc).data)
    # The lead-out before the last track, and an address before 0:02:00.
    lead_out = 4 + 8 * len(tracks)
    out.append(In().text(cd.cda(3, 535, 190, 1)).raw(toc[:lead_out + 5] + bytes([0, 3, 0]) + toc[lead_out + 8:]).data)
    out.append(In().text(good).raw(toc[:4 + 8 + 5] + bytes([0, 1, 0]) + toc[4 + 16:]).data)
    return out


def xmcd_entry_seeds():
    """A complete entry, as bytes and as UTF-16, and the broken forms it can take."""
    entry = XMCD_ENTRY
    out = [b'\x00' + entry.encode('latin-1'), b'\x01' + entry.encode('utf-16-le')]
    for old, new in [('PLAYORDER=\n', ''), ('TTITLE1', 'TTITLE100'), ('TTITLE1', 'TTITLE-1'),
                     ('TTITLE1', 'TTITLEx'), ('EXTT2', 'EXTT100'), ('2475 seconds', ''),
                     ('# Revision: 3', '# Revision: x'), ('#\n# Disc length', '# Disc length'),
                     ('#\t150', '#\t' + '\n#\t'.join(str(150 + 75 * i) for i in range(130)))]:
        out.append(b'\x00' + entry.replace(old, new, 1).encode('latin-1'))
    out.append(b'\x00# xmcd\n# Track frame offsets:\n' + b'#\t150\n' * 20)
    out.append(b'\x00TTITLE0=' + b'\\' * 5000 + b'n\\t\\\\x')
    out.append(b'\x01' + '\u00e9t\u00e9 \u4e2d\u6587 DTITLE=a / b\nTTITLE0=\u00e9\n'.encode('utf-16-le'))
    return out


def cddb_reply_seeds():
    """Replies of every kind: mode byte, match answer, the reply's bytes."""
    match = 'rock 12025603 Some Artist / Some Title'
    entry = XMCD_ENTRY.replace('\n', '\r\n')
    replies = [
        (0, 0, '200 ' + match + '\r\n'),
        (0, 1, '210 Found exact matches\r\n' + match + '\r\njazz 12025604 Other / Disc\r\n.\r\n'),
        (0, 0xFE, '211 Found inexact matches\r\n' + ''.join('misc %08x A / T\n' % i for i in range(101)) + '.\n'),
        (0, 0, '211 list without end\r\nnomatchblanks\r\n'),
        (0, 0, '202 No match\r\n403 x\r\n409 x\r\n230 bye\r\n530 x\r\n<HTML>\r\n'),
        (1, 0, '210 rock 12025603 entry follows\r\n' + entry + '.\r\n'),
        (1, 0, '210 rock 12025603 entry follows\r\n' + entry),
        (1, 0, '401 not found\r\n<HTML>\r\n.\r\n'),
        (1, 0, '<HTML><BODY>502</BODY></HTML>\r\n230 bye\r\n'),
        (1, 0, '210 x\r\n' + '# filler\r\n' * 1100 + '.\r\n'),
        (2, 0, '210 sites\r\ncddb.example.com http 80 /~cddb/cddb.cgi N037.23 W122.01 Somewhere\r\nbare\r\n.\r\n'),
        (3, 0, '200 OK\r\n500 x\r\n501 y\r\n'),
        (4, 1, '200 banner\r\n201 x\r\n432 x\r\n'),
        (4, 2, '200 hello\r\n402 x\r\n431 x\r\n'),
        (4, 10, '201 level\r\n502 x\r\n501 x\r\n'),
    ]
    return [bytes([mode, answer]) + text.encode('latin-1') for mode, answer, text in replies]


def cd_track_texts_seeds():
    """Track names (first byte 0) and match lines (1), short and odd ones too."""
    names = ['Track01.cda', 'Track99.cda', 'Track100.cda', '7.cda', '.cda', '', 'Intro.cda', 'Track1a', 'a.b.12.cda']
    lines = ['rock 12025603 Some Artist / Some Title', 'misc 12025604', 'nomatchblanks', 'x', ' 12025603 T',
             'jazz 1202 \xe9']
    return [bytes([0]) + n.encode('latin-1') for n in names] + [bytes([1]) + l.encode('latin-1') for l in lines]


# The audio decoder's extensions, in the order byte 0 of its inputs picks
# them (tests/fuzz/audio_decoder.cpp).
AUDIO_EXTENSIONS = ['.wav', '.mp3', '.ogg', '.wma', '.raw', '.vox', '.g721', '.g723', '.g726']


def audio_input(extension, data):
    return bytes([AUDIO_EXTENSIONS.index(extension)]) + data


def wav_file(channels, rate, bits, data, tag=1, chunks=b''):
    """A WAV file: the format chunk, any chunks given, then the data."""
    block = channels * bits // 8
    fmt = struct.pack('<HHIIHH', tag, channels, rate, rate * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + chunks + b'data' + struct.pack('<I', len(data)) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def tone(frames, channels, rate=8000, frequency=440.0, amplitude=0.5):
    return [amplitude * math.sin(2 * math.pi * frequency * (i // channels) / rate + (i % channels))
            for i in range(frames * channels)]


def pcm16(values):
    return b''.join(struct.pack('<h', max(-32768, min(32767, int(round(v * 32767))))) for v in values)


def encoded_audio(rnd):
    """Files of the lossy formats, made by FFmpeg's command-line program (the
    build machine has it, scripts/setup installs it); none without it."""
    out = []
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'source.wav')
        with open(source, 'wb') as f:
            f.write(wav_file(2, 44100, 16, pcm16(tone(8820, 2, 44100))))
        jobs = [
            ('.mp3', 'plain.mp3', ['-c:a', 'libmp3lame', '-b:a', '64k']),
            ('.mp3', 'tagged.mp3', ['-c:a', 'libmp3lame', '-ac', '1', '-ar', '22050', '-metadata', 'title=A title',
                                    '-metadata', 'comment=A comment', '-write_id3v1', '1']),
            ('.mp3', 'layer2.mp3', ['-c:a', 'mp2', '-b:a', '128k', '-f', 'mp2']),
            ('.ogg', 'long.ogg', ['-c:a', 'libvorbis', '-q:a', '2', '-metadata', 'title=First']),
            ('.ogg', 'short.ogg', ['-c:a', 'libvorbis', '-ac', '1', '-t', '0.05', '-metadata', 'title=Second']),
            ('.wma', 'v2.wma', ['-c:a', 'wmav2', '-b:a', '64k']),
            ('.wma', 'v1.wma', ['-c:a', 'wmav1', '-ac', '1', '-b:a', '32k']),
        ]
        made = {}
        for extension, name, options in jobs:
            target = os.path.join(folder, name)
            try:
                subprocess.run(['ffmpeg', '-nostdin', '-loglevel', 'error', '-y', '-i', source] + options + [target],
                               check=True, timeout=60)
            except (OSError, subprocess.SubprocessError):
                continue
            with open(target, 'rb') as f:
                made[name] = (extension, f.read())
        for extension, data in made.values():
            out.append(audio_input(extension, data))
        if 'long.ogg' in made and 'short.ogg' in made:
            # A chained file: two streams one after the other.
            out.append(audio_input('.ogg', made['long.ogg'][1] + made['short.ogg'][1]))
    return out


def audio_decoder_seeds(rnd):
    seeds = [
        audio_input('.wav', wav_file(2, 44100, 16, pcm16(tone(400, 2, 44100)))),
        audio_input('.wav', wav_file(1, 8000, 8, bytes(128 + int(100 * v) for v in tone(300, 1)))),
        audio_input('.wav', wav_file(2, 48000, 24, b''.join(struct.pack('<i', int(v * 8388607))[:3]
                                                            for v in tone(200, 2, 48000)))),
        audio_input('.wav', wav_file(1, 22050, 32, b''.join(struct.pack('<f', v) for v in tone(200, 1, 22050)),
                                     tag=3)),
        audio_input('.wav', wav_file(6, 8000, 16, pcm16(tone(200, 6)))),
        audio_input('.wav', wav_file(1, 8000, 8, bytes(rnd.randrange(256) for _ in range(400)), tag=6)),
        audio_input('.wav', wav_file(1, 8000, 8, bytes(rnd.randrange(256) for _ in range(400)), tag=7)),
        audio_input('.wav', wav_file(2, 44100, 16, pcm16(tone(100, 2, 44100)),
                                     chunks=b'LIST' + struct.pack('<I', 20) + b'INFOINAM' + struct.pack('<I', 8) +
                                     b'A title\0')),
        audio_input('.raw', pcm16(tone(500, 2, 44100))),
        audio_input('.raw', bytes(rnd.randrange(256) for _ in range(333))),
        audio_input('.vox', bytes(rnd.randrange(256) for _ in range(400))),
        audio_input('.g721', bytes(rnd.randrange(256) for _ in range(400))),
        audio_input('.g723', bytes(rnd.randrange(256) for _ in range(300))),
        audio_input('.g726', bytes(0x77 for _ in range(200))),
        # Codes of silence (0xFF at 24 and 32 kbit/s), then sound: the packing
        # is judged past the silence.
        audio_input('.g723', bytes([0xFF] * 3000) + bytes(i * 37 % 256 for i in range(300))),
        audio_input('.g726', b''),
    ]
    # An AIFF file under a name that says WAV: the content decides.
    sound = b''.join(struct.pack('>h', int(v * 32767)) for v in tone(200, 1))
    comm = struct.pack('>hIh', 1, 200, 16) + b'\x40\x0b\xfa\x00\x00\x00\x00\x00\x00\x00'
    body = b'AIFF' + b'COMM' + struct.pack('>I', len(comm)) + comm + b'SSND' + struct.pack('>III', 8 + len(sound), 0, 0)
    seeds.append(audio_input('.wav', b'FORM' + struct.pack('>I', len(body) + len(sound)) + body + sound))
    return seeds + encoded_audio(rnd)


def largest_float_wav(channels, frames):
    """A float WAV whose every sample is the most negative float."""
    return audio_input('.wav', wav_file(channels, 8000, 32, struct.pack('<f', -3.4028234663852886e38) *
                                        (channels * frames), tag=3))


def info_subchunk_wav():
    """337 bytes: a WAV file whose LIST/INFO sub-chunk says it holds
    841,889,841 bytes, which a reader allocates before finding the file short."""
    size = 841889841
    head = b'INFO' + b'INAM' + struct.pack('<I', size)
    title = (b'A title that goes on ' * 14)[:337 - 12 - 24 - 8 - len(head)]
    chunks = b'LIST' + struct.pack('<I', size + 12) + head + title
    fmt = struct.pack('<HHIIHH', 1, 1, 8000, 16000, 2, 16)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + chunks
    return b'RIFF' + struct.pack('<I', len(body)) + body


def seeds():
    rnd = random.Random(20)
    out = {}
    out['base64'] = [In().range(4, 76).range(1, 3).raw(t).data for t in TEXTS]
    out['mime_words'] = [In().flag(b).range(0, cs).range(0, col).flag(fold).text(sp).raw(t).data
                         for t in TEXTS for (b, cs, col, fold, sp) in
                         [(True, 0, 76, True, ''), (False, 1, 40, True, '()'), (False, 2, 25, False, ' ')]]
    out['url_split'] = [In().flag(True).raw(u).data for u in URLS] + [
        In().flag(False).text('http').text('me').text('secret').flag(False).text('example.org').text('8080')
        .text('/index.html?q=1#top').data,
        In().flag(False).text('https').text('').flag(True).text('fe80::1').text('443').text('/').data]
    out['winsock_texts'] = [In().flag(True).raw(t).data for t in [
        '10.0.0.1', ' 10.0.0.1 ', '10.0.0', '10.0.0.256', '.1.2.3', '1..2.3', '1.2.3.4x', '300.1.1.1',
        '1.2.3.4294967297', '7' * 30, '8080', '  25', '80abc', '65536', '']] + [
        In().flag(False).range(0, 1).flag(False).range(0, 10).range(0, 0).flag(False).range(0, 0)
        .range(0, 1).flag(False).range(0, 255).range(0, 2).flag(True).long(70000)
        .range(0, 0).range(0, 2).data]
    challenge = bytes(range(1, 9))
    out['ntlm_challenge'] = [
        In().range(0, 0).range(0, 0).text('DOMAIN').text('SERVER').text('DOMAIN.LOCAL').raw(challenge)
        .flag(True).data,
        In().range(0, 0).range(0, 0).text('T\x00A\x00').text('').text('').raw(challenge).flag(False).data,
        In().range(0, 0).range(0, 1).raw(b'NTLMSSP\x00\x02\x00\x00\x00' + bytes(20) + challenge + bytes(16)).data,
        In().range(0, 7).range(0, 5).range(0, 3).range(0, 4).data]
    # Location values against a current target, then challenges.
    type2 = base64.b64encode(b'NTLMSSP\x00\x02\x00\x00\x00' + bytes(12) + bytes(range(1, 9))).decode('ascii')
    out['http_location'] = [
        In().text(host).text(port).text(path).text(value).text(c1).text(c2).data
        for (host, port, path, value, c1, c2) in [
            ('127.0.0.1', '8080', '/dir/page?q=a/b', '/new', 'NTLM', 'Basic realm="x"'),
            ('example.org', '', 'http://example.org/a/b', 'rel?x=1', 'NTLM ' + type2, 'basic'),
            ('h', '80', '/a', 'HTTP://Me:pw@Other:81/x#frag', 'Digest nonce=1', 'NTLMx'),
            ('h', '', 'noslash', 'ftp://127.0.0.1/x', '', 'NTLM AAAA'),
            ('h', '', 'x:y', '//host/path', 'Basic', 'NTLM ' + 'A' * 1200),
            ('h', '', '', '', 'NTLM', '')]]
    out['content_coding'] = [
        In().float(0).float(1).float(0.5).flag(True).flag(True).flag(False).float(0.25).flag(True)
        .flag(True).float(0.125).flag(True).flag(False).text(enc).text(body).data
        for enc, body in [('a', 'body'), ('b, a', 'x'), ('identity', 'plain'), ('gzip', 'zz'), ('', 'none')]]
    # Reply headers, split sizes and chunked bodies.
    headers = ['HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n', 'HTTP/1.1 100 Continue\r\n\r\n',
               'HTTP/1.0 2x0 OK\r\n', 'HTTP/1.1 204 No Content\nConnection: keep-alive\n\n',
               'HTTP/1.0 200\r\nContent-Length: 99999999999999999999\r\nno colon\r\n', '\n', '<HTML>\r\n']
    bodies = [b'5\r\nhello\r\n0\r\n\r\n', b'1a;ext=1\r\n' + b'x' * 26 + b'\r\n0\r\n\r\n',
              b'0' * 20 + b'3\r\nabc\r\n0\r\n\r\n', b'10000000000000000\r\nabc', b'7fffffffffffffff\r\nab',
              b'3\r\nab', b'0\r\n\r\nHTTP/1.1 200 OK\r\n']
    out['http_reply'] = [In().text(h).byte(3).byte(0).byte(4).byte(1).raw(b).data
                         for h, b in zip(headers, bodies)]
    out['inflate'] = [In().flag(rt).range(0, level).range(1, 7).range(1, 11).raw(
        t if rt else zlib.compress(t.encode('latin-1'), level)).data
        for t in TEXTS for (rt, level) in [(True, 6), (False, 9), (False, 0)]]
    cm = []
    for src, ss, dst, ts, bits in [(4, 3, 6, 3, 8), (5, 4, 7, 4, 16), (9, 4, 4, 3, 8), (10, 3, 6, 3, 8),
                                   (11, 3, 4, 3, 8), (1, 1, 1, 1, 4), (2, 1, 2, 1, 2), (3, 2, 1, 1, 8)]:
        i = In().range(0, src).range(0, dst).range(1, ss).range(1, ts).range(1, bits).range(1, bits)
        i.byte(0).byte(2).flag(False).range(0, 16).byte(0xFF).flag(False)
        i.raw(bytes(rnd.randrange(256) for _ in range(16 * 4 * 2)))
        cm.append(i.data)
    out['colour_manager'] = cm
    fx = []
    for kind, params in EFFECTS:
        signal = [0.5 * (rnd.random() * 2 - 1) for _ in range(2 * 300)]
        fx.append(effect(kind, params, 5, 2, 300, signal))
    # Each effect again on a signal near the largest float.
    for kind, params in EFFECTS:
        raw = [3.4e38 * (rnd.random() * 2 - 1) for _ in range(2 * 100)]
        fx.append(effect(kind, params, 5, 2, 100, raw=raw, wide=True))
    out['effects'] = fx
    out['bmp_codec'] = bmp_seeds(rnd)
    out['stored_bar_layout'] = stored_bar_layout_seeds(rnd)
    out['stored_data'] = stored_seeds()
    out['tags'] = tag_seeds()
    out['wave_format'] = wave_format_seeds()
    out['cd_device_data'] = cd_device_data_seeds()
    out['cd_track'] = cd_track_seeds()
    out['xmcd_entry'] = xmcd_entry_seeds()
    out['cddb_reply'] = cddb_reply_seeds()
    out['cd_track_texts'] = cd_track_texts_seeds()
    # SOCKS answers (mode 0: SOCKS 5, 1: SOCKS 4) and requests (mode 2).
    name = b'b' * 255
    out['socks_answer'] = [In().range(0, 0).raw(a).data for a in [
        b'\x05\x00\x00\x01\x0a\x00\x00\x01\x1f\x90', b'\x05\x00\x00\x03\xff' + name + b'\x00\x50payload',
        b'\x05\x00\x00\x03\x00\x00\x50', b'\x05\x04', b'\x05\x09', b'\x04\x00', b'\x05\x00\x00\x04\x00']] + [
        In().range(0, 1).raw(a).data for a in [
            b'\x00\x5a\x00\x00\x00\x00\x00\x00', b'\x00\x5b' + bytes(6), b'\x04\x5a' + bytes(6)]] + [
        In().range(0, 2).text('cddb.example').text('u1').text('secret').word(80).long(0x0100007f).data,
        In().range(0, 2).text('').text('').text('').word(1080).long(0).data]
    # Mail server replies, fed to the client in chunks of the first number's
    # size: banners, continuation lines, EHLO mechanism lists, challenges,
    # lines without a code, a line longer than the receive buffer.
    replies = [b'220 peer ready\r\n250-first\r\n250 last\r\n',
               b'250-peer\r\n250-AUTH LOGIN PLAIN CRAM-MD5\r\n250-AUTH=CRAM-SHA1 NTLM\r\n250 HELP\r\n',
               b'334 PDI3NDEuMTQ4MUBwZWVyLmludmFsaWQ+\r\n334\r\n334 !!!!\r\n',
               b'hello without a code\r\n-250 x\r\n+99999999999 y\r\n   421-\r\n',
               b'"Name \\" Q" <a@b>, \'x\' y@z; plain@x\r\n',
               b'250 ' + b'x' * 5000 + b'\r\n',
               b''.join(b'250-AUTH X%d Y%d\r\n' % (i, i) for i in range(100)) + b'250 done\r\n']
    out['smtp_reply'] = [In().range(1, size).raw(r).data for r in replies for size in (1, 7, 4096)]
    # Typed text as UTF-16 (little-endian units), lone surrogates and
    # controls among it.
    speech = ['The quick brown fox jumps over the lazy dog.', 'a<b>c <speak>x</speak>', 'x' * 200,
              '\u4e2d\u6587 \U0001F600 \u00e9t\u00e9', '1234567890' * 8, 'line\r\n\tnext\x00\x01\x7f\x85']
    out['speech_text'] = [t.encode('utf-16-le', 'surrogatepass') for t in speech] + [
        b'\x00\xd8a\x00', b'\x00\xdc\x00\xd8', b'\x3d\xd8\x00\xde']
    # Stored geometry values: a byte choosing each form (rectangle or margin
    # 4 fields, size 2), then the fields; the last one often cut short.
    geometry = []
    for forms, values in [([0], [1, 2, 3, 4]), ([1], [-5, 3]), ([2], [1, 2, 1, 1]),
                          ([0, 1, 2], [0, 0, 11, 11, 4, 4, -1, -1, -1, -1]),
                          ([1, 1], [0x7FFFFFFF, -0x80000000, 7])]:
        data = b''.join(bytes([f]) for f in forms) + b''.join(struct.pack('<i', v) for v in values)
        geometry += [bytes([len(forms) - 1]) + data, bytes([len(forms) - 1]) + data[:-1]]
    out['geometry_values'] = geometry
    out['skin_values'] = [In().range(1, c).byte(st).range(-1, al).raw(t).data for (c, st, al, t) in [
        (4, 3, 2, '1, 2 ,3,4'), (2, 0, 0, '-3,4'), (2, 15, 1, '5,'), (4, 5, 3, '1,2,3,4,5,6'),
        (1, 8, -1, 'fsboldfsitalic'), (3, 1, 0, 'tacenter'), (4, 0, 2, ',,,'), (2, 2, 1, '99999999999,1')]]
    out['mask_region'] = [In().range(-2, w).range(-2, h).range(-1000, x).range(-1000, y).flag(d).data
                          for (w, h, x, y, d) in [(3, 2, 0, 0, True), (49, 29, 3, 5, True), (250, 100, 0, 0, True),
                                                  (5, 1, -4, 7, False), (0, 3, 0, 0, False)]]
    out['skin_entries'] = [In().raw(t).data for t in [
        'gauge:gauge', 'button', 'a:b:c', ':', 'x:nosuchkind', 'a:1,2,3,4;1,0,1,0,1', 'a:1,2,3,4;1,0',
        'a:1,2,3,4', 'x:y:5,6,7,8;0,0,0,0,1', 'a;b:1,2,3,4', 'a:1,2;1,0,1,0,1', '1,2,3,4']]
    # Stored skins: a mode byte (0 the inflated stream, 1 its zlib block,
    # 2 a ".skn" frame around the block), then the bytes.
    def small_bmp(width, height):
        stride = (width * 3 + 3) & ~3
        pixels = bytes(stride * height)
        return (struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54) +
                struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0) + pixels)

    def stream(version, flags, pictures, text):
        data = struct.pack('<i', version)
        for flag in flags:
            data += b'\x01' if flag else b'\x00' + small_bmp(2, 2)
        data += struct.pack('<i', len(pictures)) + b''.join(pictures)
        return data + text
    text = b'[VERSION]\r\nskinname=cool\r\n[SKINCONTROLS]\r\ncount=1\r\n0=gauge:gauge\r\n'
    streams = [stream(2, [1] * 5, [small_bmp(3, 2)], text), stream(1, [0, 1, 1, 0], [], text),
               stream(3, [0, 0, 0], [small_bmp(1, 1), small_bmp(2, 1)], text), stream(0, [0, 0], [], b''),
               stream(4, [], [], text), stream(2, [1] * 5, [small_bmp(2, 2)[:30]], text)]
    skin = []
    for data in streams:
        block = zlib.compress(data, 9)
        skin += [b'\x00' + data, b'\x01' + block, b'\x02' + struct.pack('<ii', 2, len(block)) + block]
    skin += [b'\x02' + struct.pack('<ii', 2, 1000) + b'x', b'\x02' + struct.pack('<ii', 4, 0)]
    out['stored_skin'] = skin
    # Streams handed to the GDI+ pictures: the position byte, then the bytes
    # (bitmap and PNG headers, short and empty streams).
    bmp_header = b'BM' + struct.pack('<IHHI', 70, 0, 0, 54)
    out['image_stream'] = [bytes([p]) + d for (p, d) in [
        (0, bmp_header + b'\x28' + b'\0' * 40), (0, b'\x89PNG\r\n\x1a\n' + b'\0' * 20), (0, b'B'), (0, b''),
        (1, b'xBM'), (2, b'xBM'), (9, b'BM'), (0, b'BM')]]
    # Compressed bitmap data: mode 0 a stored value (header and payload,
    # versions 1 and 2, counts and runs past the end, no signature), mode 1
    # data to compress in blocks of the next byte's size.
    def xdbm(payload, version=2, n=None):
        return struct.pack('<I', len(payload) if n is None else n) + b'XDBM' + struct.pack('<H', version) + payload
    out['bitmap_data'] = [b'\x00' + v for v in [
        xdbm(b'\x01\x00\x02A\x82BC'), xdbm(b'\x04\x00\x7d\0\0\0\0\x4b\0\0\0\0'),
        xdbm(b'\x82AB\x03C', version=1), xdbm(b'\x04\x02xy\x81abc'), xdbm(b'\x04\x00\x05ab'),
        xdbm(b'\x01\x00\x02A', n=50), xdbm(b'\x00\x00'), xdbm(b'\x01\x05ab'), xdbm(b'', version=3),
        struct.pack('<I', 4) + b'BM\0\0', b'XDBM', b'']] + [
        b'\x01' + bytes([k]) + d for (k, d) in [(0, b'AABC'), (0, b'ABCC'), (0, b'A'), (3, bytes(800)),
                                              (2, b'abcdefghijk' * 3), (3, bytes(7) + b'\xff' * 600), (1, b'')]]
    # A stored skin's image blobs: the loader's read count, seek and failure,
    # then a count and the blob (whole, short, empty, negative, followed by
    # the next field).
    png = b'\x89PNG\r\n\x1a\n' + bytes(30)
    out['skin_image_blob'] = [
        In().range(0, r).long(off).range(0, origin).flag(fail).raw(struct.pack('<i', n) + blob).data
        for (r, off, origin, fail, n, blob) in [
            (38, 0, 0, False, 38, png + b'NEXT'), (10, 5, 1, False, 38, png), (0, -4, 2, True, 38, png),
            (600, 100, 0, False, 38, png[:12]), (0, 0, 0, False, 0, b'NEXT'), (4, 0, 0, False, -7, b'NEXT'),
            (0, 0, 0, False, 0, b'\x01')]]
    # A stored skin stream's fields: a script of the fields to read, then
    # the skin test's own stream (walked field by field, and corrupted).
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'foundation_skins'))
    import make_skin_resource
    skin = make_skin_resource.resource_skin()
    walk = [0, 3, 2, 3, 3, 1, 2, 2, 3, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5]
    out['skin_stream_fields'] = [bytes([len(s)] + s) + d for (s, d) in [
        (walk, skin), (walk, skin[:40]), ([6, 0, 1], skin[:6] + skin[6:]), ([3], struct.pack('<i', 0x7FFFFFFF) + b'ab'),
        ([4, 4], struct.pack('<i', 2) + 'h\u00e9'.encode('utf-16-le') + struct.pack('<i', -3)),
        ([5, 1], struct.pack('<i', 6) + b'\x89PNG\r\n' + struct.pack('<i', 9)), ([2, 2], struct.pack('<ii', -1, 5))]]
    out['audio_decoder'] = audio_decoder_seeds(rnd)
    # The shell style's style texts: the XP explorer bar test's module text
    # and the tests' other texts.
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'navbar_xpviews'))
    import make_shell_style
    out['style_sheet'] = [t.encode('latin-1') for t in make_shell_style.SEED_TEXTS]
    return out


def regressions():
    """The inputs that once broke a check, by target."""
    return {
        'audio_decoder': {
            # Mixed down in float, channels at the largest float overflowed
            # to infinities.
            'float_16_channels_at_the_largest_float': largest_float_wav(16, 64),
            'float_37_channels_at_the_largest_float': largest_float_wav(37, 16),
            # FFmpeg allocated the 841 MB the sub-chunk names before refusing
            # the file.
            'info_subchunk_of_841889841_bytes': audio_input('.wav', info_subchunk_wav()),
        },
        'xmcd_entry': {
            # A track number of "-1" indexed the title arrays before their start.
            'negative_track_number': b'\x00# xmcd\nTTITLE-1=before the first\nEXTT-1=x\nPLAYORDER=\n',
            # A track number that was no number raised out of the parser.
            'track_number_not_a_number': b'\x00# xmcd\nDTITLE=a / b\nTTITLEx=y\nEXTTz=\nPLAYORDER=\n',
        },
        'wave_format': {
            # An extra-byte count past the buffer, which the system would read
            # beyond its end.
            'extra_size_past_the_buffer': b'TPF0' + stored_component(
                'TFuzzWaveHolder', 'H', [('Format.FormatBuffer', wave_format_buffer()[:16] + b'\xff\xff' +
                                          bytes(494))]),
        },
        'url_split': {
            'hash_ends_the_host': In().flag(True).raw('http://good.example#@evil.example/').data,
            'hash_after_the_port': In().flag(True).raw('http://host.example:8080#top').data,
            'ipv6_literal_without_port': In().flag(False).text('http').text('').flag(True).text('::1').text('')
            .text('/index.html').data,
        },
        'effects': {
            'normalize_denormal_peak': effect(17, [100], 5, 1, 4, flags=-1, raw=[1e-40, -1e-40, 5e-41, 0]),
            'pitch_change_at_384000': effect(25, [50], 10, 1, 2000, [0.25] * 2000),
            'pitch_change_length_at_1000': effect(25, [300], 0, 1, 100, [0.25] * 100),
            # Amplify gave infinities where the product left the float range.
            'amplify_beyond_the_float_range': effect(16, [999], 5, 1, 4, raw=[3e38, -3e38, 1e38, 0], wide=True),
        },
        'content_coding': {
            'quality_not_a_number': In().float(float('nan')).float(1e16).float(-1e16).flag(True)
            .flag(True).flag(False).flag(True).flag(False).flag(True).flag(False).text('a').text('x').data,
        },
        'mime_words': {
            'base64_fold_counts_the_tab': In().flag(True).range(0, 1).range(0, 25).flag(True).text('')
            .raw('abcdefghijklmnopqrstuvwxyz').data,
        },
        'ntlm_challenge': {
            'host_longer_than_a_length_field': In().range(0, 7).range(0, 70000).range(0, 0).range(0, 1).data,
            # Found by fuzzing: a target name right after a 32-byte header was
            # read as target information, and the message refused.
            'target_name_after_the_short_header': In().range(0, 0).range(0, 0)
            .text(b'\xff' * 30 + b'\x02\x00\x08\x02\x00\x05\x80\x00\x03').text('').text('').raw(bytes(8))
            .flag(False).data,
        },
        'bmp_codec': {
            # Found by fuzzing: the bytes of a row were counted in an int.
            'widest_rows': bmp_file(0x7FFFFFFF, 1, 32, bytes(16)),
            'rows_beyond_an_int_of_bits': bmp_file(0x10307F08, 1, 24, bytes(16)),
        },
        'stored_bar_layout': {
            # A damaged stored layout: a toolbar's row of 2147483647 made the
            # store add empty rows until it existed, and a link's own glyph
            # of 1080 bytes (a compressed picture that claims 16000 x 16000
            # pixels and ends at once) was decoded whole, 256 MB.
            'row_far_beyond_the_toolbars': stored_bar_layout(
                0x7FFFFFFF, 3, 4, 0x02, '2', 'Bar', 'Bar3',
                bmp_file(16000, 16000, 8, bytes([0, 1]), [(i, i, i) for i in range(256)], compression=1)),
            'negative_row': stored_bar_layout(
                -5, 2, 4, 0x0F, '0F', 'ItemLink', 'ItemLink0',
                bmp_file(46000, 46000, 8, bytes([0, 1]), [(i, i, i) for i in range(256)], compression=1)),
            'rows_far_apart': stored_bar_layout(100000, 2, 4, 0, '9', 'Bar', 'Bar100000', b''),
        },
        'tags': {
            # Found by fuzzing: a year read from "0042" was written as "42",
            # which reads back as no year.
            'year_below_a_thousand': In().text('date').text('0042').data,
        },
        'skin_stream_fields': {
            # Lengths far beyond the stream: a reader that trusts them makes
            # a string of 2 GB (string) or 4 GB (wide string) before the read
            # fails.
            'string_length_past_the_stream': bytes([1, 3]) + struct.pack('<i', 0x7FFFFFFF) + b'abc',
            'wide_string_length_past_the_stream': bytes([1, 4]) + struct.pack('<i', 0x7FFFFFFF) + b'abcd',
        },
        'skin_image_blob': {
            # Found by fuzzing: the check's own end of the blob, 4 + the
            # largest count, was summed in an int.
            'largest_count': In().range(0, 0).long(0).range(0, 0).flag(False).raw(b'\xff\xff\xff\x7f'
                                                                                  + bytes(11) + b'\x01').data,
        },
        'colour_manager': {
            # Found by fuzzing: a row of no pixels and no memory was copied
            # from a null pointer.
            'no_pixels_from_no_memory': In().range(0, 2).range(0, 2).range(1, 1).range(1, 1).range(1, 1)
            .range(1, 1).byte(0).byte(0).flag(False).range(0, 0).byte(0xFF).flag(False).data,
            'lab_with_one_sample': In().range(0, 10).range(0, 6).range(1, 1).range(1, 3).range(1, 8).range(1, 8)
            .byte(0).byte(0).flag(False).range(0, 1).byte(0xFF).flag(False).raw(b'\x80').data,
        },
    }


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def main():
    if sys.argv[1] == '--regressions':
        for target, inputs in regressions().items():
            for name, data in inputs.items():
                write(os.path.join(sys.argv[2], target), name, data)
        return
    for target, inputs in seeds().items():
        for n, data in enumerate(inputs):
            write(os.path.join(sys.argv[1], target), 'seed%03d' % n, data)


if __name__ == '__main__':
    main()
