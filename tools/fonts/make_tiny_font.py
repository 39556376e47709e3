#!/usr/bin/env python3
"""Writes a tiny TrueType font (a few kilobytes) for fuzz corpora and tests: the glyphs
.notdef, a square for every ASCII letter and digit, and an empty space, with one kerning
pair. Usage: make_tiny_font.py OUT.ttf [--huge-notdef]

With --huge-notdef the em is 90 units and .notdef (drawn for every character the font lacks)
a square of 30000 units: at a raster size of 9 pixels that glyph is 3000 pixels wide, as in
damaged fonts that scale their outlines far beyond the em."""
import struct
import sys


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def square(size):
    # one closed contour of four on-curve points
    xs = [100, size, size, 100]
    ys = [0, 0, size, size]
    flags = bytes([1] * 4)
    data = struct.pack(">hhhhh", 1, 100, 0, size, size)  # contours, bbox
    data += struct.pack(">H", 3)  # end point of the contour
    data += struct.pack(">H", 0)  # no instructions
    data += flags
    prev = 0
    for x in xs:
        data += struct.pack(">h", x - prev)
        prev = x
    prev = 0
    for y in ys:
        data += struct.pack(">h", y - prev)
        prev = y
    return data + b"\0" * (-len(data) % 2)


def build(huge_notdef=False):
    em = 90 if huge_notdef else 1000
    chars = [ord(c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"]
    notdef = square(30000) if huge_notdef else square(500)
    glyphs = [notdef, b""] + [square(400 + (c % 5) * 60) for c in chars]  # .notdef, space
    codes = {32: 1}
    for i, c in enumerate(chars):
        codes[c] = i + 2
    n = len(glyphs)

    glyf = b""
    offsets = []
    for g in glyphs:
        offsets.append(len(glyf))
        glyf += g
    offsets.append(len(glyf))
    loca = b"".join(struct.pack(">I", o) for o in offsets)

    head = struct.pack(">IIIIHHQQhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, em,
                       0, 0, 0, -200, 30000 if huge_notdef else 1000,
                       30000 if huge_notdef else 1000, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0,
                       0, 0, 0, 0, 0, n)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, n, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = b"".join(struct.pack(">Hh", 600, 100) for _ in range(n))

    # cmap format 4: one segment per code plus the closing 0xFFFF segment
    keys = sorted(codes)
    segs = len(keys) + 1
    ends = keys + [0xFFFF]
    starts = keys + [0xFFFF]
    deltas = [(codes[k] - k) & 0xFFFF for k in keys] + [1]
    sub = struct.pack(">HHH", 4, 0, 0)
    search = 2 ** (segs.bit_length() - 1)
    sub += struct.pack(">HHHH", segs * 2, search * 2, search.bit_length() - 1, segs * 2 - search * 2)
    sub += b"".join(struct.pack(">H", e) for e in ends) + b"\0\0"
    sub += b"".join(struct.pack(">H", s) for s in starts)
    sub += b"".join(struct.pack(">H", d) for d in deltas)
    sub += b"".join(struct.pack(">H", 0) for _ in range(segs))
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

    kern = struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHH", 0, 6 + 8 + 6, 1, 1, 2, 0, 0)
    kern += struct.pack(">HHh", codes[ord("A")], codes[ord("V")], -80)

    name_str = "Tiny".encode("utf-16-be")
    name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(name_str), 0)
    name += name_str
    post = struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    os2 = struct.pack(">HhHHHhhhhhhhhhhhh", 1, 500, 400, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 250, 0, 0)
    os2 += b"\0" * 10 + b"\0" * 16 + b"NONE" + struct.pack(">HHHhhHHHII", 0x40, 32, 122, 800,
                                                            -200, 0, 1000, 200, 1, 0)

    tables = {b"OS/2": os2, b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea,
              b"hmtx": hmtx, b"kern": kern, b"loca": loca, b"maxp": maxp, b"name": name,
              b"post": post}
    tags = sorted(tables)
    count = len(tags)
    search = 2 ** (count.bit_length() - 1)
    out = struct.pack(">IHHHH", 0x00010000, count, search * 16, search.bit_length() - 1,
                      count * 16 - search * 16)
    offset = 12 + 16 * count
    body = b""
    for tag in tags:
        data = tables[tag]
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(build(huge_notdef="--huge-notdef" in sys.argv[2:]))
