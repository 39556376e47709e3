#!/usr/bin/env python3
"""Writes the seed pictures of the image decoding fuzz target (tests/fuzz/corpus/ImageDecode/).

Tiny PNGs of every colour type the decoder converts (8-bit RGB and RGBA, greyscale, a
palette with transparency, 16 bits per channel in colour and grey), a 24-bit BMP and a
truncated PNG. Written byte by byte, so the output is the same on every run.
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, colour_type, rows, extra=b""):
    raw = b"".join(b"\x00" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp24(width, height, pixels):
    """pixels: rows top to bottom of (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    data = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        data += line + b"\x00" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "..", "..", "tests", "fuzz", "corpus", "ImageDecode")
    os.makedirs(target, exist_ok=True)
    red_rgb = png(3, 2, 8, 2, [b"\xff\x00\x00" * 3] * 2)
    files = {
        "red_rgb.png": red_rgb,
        "rgba.png": png(2, 2, 8, 6, [b"\x00\xff\x00\x80\x10\x20\x30\xff"] * 2),
        "grey.png": png(4, 1, 8, 0, [b"\x00\x40\x80\xff"]),
        "palette_trns.png": png(2, 2, 8, 3, [b"\x00\x01", b"\x01\x00"],
                                chunk(b"PLTE", b"\xff\x00\x00\x00\x00\xff") +
                                chunk(b"tRNS", b"\xff\x40")),
        "rgb16.png": png(2, 1, 16, 2, [b"\xff\xff\x00\x00\x80\x00" * 2]),
        "grey16.png": png(2, 2, 16, 0, [b"\xc8\x00\x10\x00"] * 2),
        "bands.bmp": bmp24(2, 2, [[(255, 0, 0)] * 2, [(0, 0, 255)] * 2]),
        "truncated.png": red_rgb[:40],
    }
    for name, data in files.items():
        with open(os.path.join(target, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
