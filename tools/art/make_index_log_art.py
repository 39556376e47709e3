#!/usr/bin/env python3
"""Writes the demo pictures of the alphabet index and the reaction log: the group header bar
and the index buttons of the index, the plus and arrow marks of a log row, the toolbar icons
that open the index and the log on the portrait play page and their tap glow. Flat shapes in
plain colours, PNG files made with the standard library only.

    tools/art/make_index_log_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"interface/alphabet" and "interface/log" folders. The header's blue and the index buttons'
orange are chosen so that tests can find them by a pixel probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
HEADER = (40, 70, 140, 255)
HEADER_EDGE = (120, 160, 230, 255)
INDEX = (200, 110, 30, 255)
INDEX_PRESSED = (150, 75, 15, 255)
INDEX_EDGE = (250, 200, 120, 255)
MARK = (240, 236, 220, 255)
ICON_FACE = (50, 90, 120, 255)
ICON_EDGE = (200, 230, 250, 255)


def plus(size, thickness):
    c = size / 2.0

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if (abs(px - c) <= thickness / 2.0 and 4 <= py <= size - 4) or \
           (abs(py - c) <= thickness / 2.0 and 4 <= px <= size - 4):
            return MARK
        return CLEAR
    return pixel


def arrow(size):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        # a triangle pointing right
        half = (size - 8) / 2.0 * (1.0 - (px - 4) / (size - 8))
        if 4 <= px <= size - 4 and abs(py - size / 2.0) <= half:
            return MARK
        return CLEAR
    return pixel


def round_icon(size, inner):
    r = size / 2.0

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - r, py - r)
        if d > r - 0.5:
            return CLEAR
        if d > r - 4:
            return ICON_EDGE
        return MARK if inner(px, py) else ICON_FACE
    return pixel


def magnifier(size):
    c = size * 0.42

    def inner(px, py):
        ring = abs(math.hypot(px - c, py - c) - size * 0.18) <= 3
        handle = abs((px - c) - (py - c)) <= 3.5 and size * 0.52 <= px <= size * 0.74
        return ring or handle
    return round_icon(size, inner)


def lines(size):
    def inner(px, py):
        return size * 0.28 <= px <= size * 0.72 and any(abs(py - size * f) <= 2.5 for f in (0.32, 0.5, 0.68))
    return round_icon(size, inner)


def glow(size):
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r) / r
        if d >= 1:
            return CLEAR
        return (255, 240, 180, int(160 * (1 - d)))
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    pictures = {
        "interface/alphabet/header.png": png(96, 36, framed(96, 36, HEADER, HEADER_EDGE, 2)),
        "interface/alphabet/index_button.png": png(48, 40, framed(48, 40, INDEX, INDEX_EDGE, 2)),
        "interface/alphabet/index_button_pressed.png": png(48, 40, framed(48, 40, INDEX_PRESSED, INDEX_EDGE, 2)),
        "interface/alphabet/search.png": png(80, 80, magnifier(80)),
        "interface/log/log.png": png(80, 80, lines(80)),
        "interface/log/tap.png": png(112, 112, glow(112)),
        "interface/log/plus.png": png(32, 32, plus(32, 6)),
        "interface/log/arrow.png": png(32, 32, arrow(32)),
    }
    for name, data in pictures.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
