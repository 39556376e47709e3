"""Small picture helpers shared by the art generators: a PNG writer over zlib and the
framed- and rounded-rectangle pixel functions. Standard library only."""

import math
import struct
import zlib


def png(width, height, pixel):
    """PNG bytes of a width x height RGBA picture; pixel(x, y) gives the colour."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def framed(width, height, fill, border, thickness):
    """A rectangle of fill with a border of the given thickness."""
    def pixel(x, y):
        edge = x < thickness or y < thickness or x >= width - thickness or y >= height - thickness
        return border if edge else fill
    return pixel


def rounded(w, h, radius, fill, border=None, thickness=0):
    """(w, h, pixel) of a rectangle with rounded corners (clear outside) and an optional border."""
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), w - radius)
        cy = min(max(y + 0.5, radius), h - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > radius:
            return (0, 0, 0, 0)
        if border and (d > radius - thickness or x < thickness or y < thickness or
                       x >= w - thickness or y >= h - thickness):
            return border
        return fill
    return w, h, pixel
