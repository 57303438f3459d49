#!/usr/bin/env python3
"""Writes the table of real-disc shapes of the CD-database tests.

Each disc below is a table of contents as real discs have them: the absolute
frame offset of every track start (0:02:00 is frame 150) and of the lead-out.
For each, computed here from the frame offsets as the identifier is defined
and independently of the program's code:
  - the disc identifier: the digit sums of the start seconds (offset div 75)
    mod 255 in the top byte, the seconds from the first track to the
    lead-out in the next 16 bits, the track count in the low byte;
  - the query command "cddb query <id> <count> <offsets...> <seconds>";
  - a database entry in the form real entries have ("# xmcd", the frame
    offsets, disc length, revision, DISCID, a DTITLE over two lines, DYEAR,
    DGENRE, TTITLE, EXTD, EXTT, PLAYORDER), with CR LF line ends for some
    rows and LF for others.

Usage: make_cddb_discs.py OUT.cpp
"""
import sys

FPS = 75


def msf(m, s, f=0):
    return (m * 60 + s) * FPS + f


def evenly(first, count, length, lead_gap=0):
    """count tracks of length frames from first; the lead-out after them."""
    offsets = [first + i * length for i in range(count)]
    return offsets, offsets[-1] + length + lead_gap


def album():
    lengths = [msf(3, 41, 12), msf(4, 5, 70), msf(2, 58, 3), msf(5, 12, 44), msf(3, 3, 3), msf(4, 47, 61),
               msf(3, 30, 0), msf(6, 1, 9), msf(2, 22, 50), msf(4, 14, 14), msf(3, 55, 5), msf(7, 48, 31)]
    at, offsets = 150, []
    for length in lengths:
        offsets.append(at)
        at += length
    return offsets, at


def mod_zero():
    # Sixteen tracks of 3:15:20 whose start seconds have digit sums adding up
    # to exactly 255: n mod 255 is 0, so the identifier begins with "00".
    return evenly(150, 16, 14645)


DISCS = [
    # name, (offsets, lead-out), genre, CR LF line ends; the data tracks
    # (numbered from 1) are listed in DATA_TRACKS
    ("example", ([150, 14295, 31520], msf(10, 0)), "Rock", True),
    ("single track", ([150], msf(4, 33, 21)), "Pop", False),
    ("ninety-nine tracks", evenly(150, 99, msf(0, 40, 7)), "Soundtrack", True),
    ("longer than 79 minutes", evenly(150, 20, msf(4, 1, 33), 0), "Classical", False),
    ("pregap before track 1", ([msf(0, 34, 10), msf(4, 10), msf(8, 55, 70), msf(12, 2, 2)], msf(16, 40, 40)),
     "Jazz", True),
    ("data track after the audio", ([150, msf(3, 30), msf(7, 2, 40), msf(11, 0, 1), msf(26, 30)], msf(40, 15, 15)),
     "Electronic", False),
    ("data track first", ([150, msf(18, 40, 11), msf(22, 3), msf(25, 50, 74)], msf(29, 9, 9)), "Game", True),
    ("digit sums past 255", evenly(150, 30, msf(2, 37, 33)), "Folk", False),
    ("digit sums of exactly 255", mod_zero(), "Blues", True),
    ("twelve-track album", album(), "Rock", False),
    ("short single", ([150, msf(3, 20, 20), msf(6, 45, 45)], msf(10, 11, 11)), "Pop", True),
    ("first byte below 0x10", ([150, msf(0, 11)], msf(1, 0)), "Misc", False),
    ("long classical tracks", ([150, msf(19, 59, 50), msf(41, 0, 1), msf(55, 17, 30)], msf(74, 0, 10)),
     "Classical", True),
]


DATA_TRACKS = {"data track after the audio": [5], "data track first": [1]}


def digit_sum(n):
    return sum(int(c) for c in str(n))


def disc_id(offsets, lead_out):
    n = sum(digit_sum(o // FPS) for o in offsets)
    t = lead_out // FPS - offsets[0] // FPS
    return ((n % 255) << 24 | t << 8 | len(offsets)) & 0xFFFFFFFF


def query(offsets, lead_out):
    return "cddb query %08x %d %s %d" % (disc_id(offsets, lead_out), len(offsets), " ".join(map(str, offsets)),
                                        lead_out // FPS)


def entry(name, offsets, lead_out, genre, crlf):
    ident = "%08x" % disc_id(offsets, lead_out)
    lines = ["# xmcd", "#", "# Track frame offsets:"]
    lines += ["#\t%d" % o for o in offsets]
    lines += ["#", "# Disc length: %d seconds" % (lead_out // FPS), "#", "# Revision: 2",
              "# Submitted via: make_cddb_discs 1.0", "#", "DISCID=" + ident,
              "DTITLE=Fixture Artist / The Disc Called " + name[:10], "DTITLE=" + name[10:] + " (fixture)",
              "DYEAR=2001", "DGENRE=" + genre]
    lines += ["TTITLE%d=Track %d of %s" % (i, i + 1, name) for i in range(len(offsets))]
    lines += ["EXTD=Made for the tests.\\nSecond line."]
    lines += ["EXTT%d=" % i for i in range(len(offsets))]
    lines += ["PLAYORDER="]
    end = "\r\n" if crlf else "\n"
    return "".join(line + end for line in lines)


def c_string(text):
    out = ""
    for ch in text:
        if ch == "\\":
            out += "\\\\"
        elif ch == '"':
            out += '\\"'
        elif ch == "\r":
            out += "\\r"
        elif ch == "\n":
            out += "\\n\"\n        \""
        elif ch == "\t":
            out += "\\t"
        else:
            out += ch
    return '"' + out + '"'


def main(out):
    rows = []
    for name, (offsets, lead_out), genre, crlf in DISCS:
        rows.append('    {%s, {%s}, {%s}, %d, 0x%08Xu, %s,\n        %s}' % (
            c_string(name), ",".join(map(str, offsets)), ",".join(map(str, DATA_TRACKS.get(name, []))), lead_out,
            disc_id(offsets, lead_out),
            c_string(query(offsets, lead_out)), c_string(entry(name, offsets, lead_out, genre, crlf))))
    source = ('// Generated by tests/cdnet/make_cddb_discs.py: tables of contents in the\n'
              '// shapes of real discs, with their identifiers, query commands and entries.\n'
              '#include "tests/cdnet/cddbdiscs.h"\n\n'
              'const std::vector<TRealDisc>& RealDiscs() {\n'
              '    static const std::vector<TRealDisc> discs = {\n%s};\n'
              '    return discs;\n}\n') % ",\n".join(rows)
    with open(out, "w") as f:
        f.write(source)


if __name__ == "__main__":
    main(sys.argv[1])
