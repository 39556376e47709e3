#!/usr/bin/env python3
"""Writes the demo pictures of the landscape play page: one sketch per element group (a
faint drawing behind the group's element grid), the picture of a cell whose element is not
found yet, and the two states of the search buttons. PNG files made with the standard
library only.

    tools/art/make_landscape_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the sketches go to its
"groups/sketch" folder (one "<group>.png" per group of the demo episodes), the rest to
"interface/landscape". The colours are chosen so that tests can tell them apart by a pixel
probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
# group -> sketch colour (RGBA)
GROUPS = {
    "basics": (120, 170, 230, 255),
    "weather": (150, 200, 235, 255),
    "land": (170, 130, 80, 255),
    "energy": (240, 190, 70, 255),
    "plants": (90, 180, 90, 255),
    "animals": (200, 120, 90, 255),
    "crafts": (170, 110, 190, 255),
    "gear": (130, 140, 150, 255),
    "tavern": (190, 90, 70, 255),
    "trail": (120, 160, 110, 255),
}
SKETCH_SIZE = 240
EMPTY_FILL = (70, 78, 96, 255)
EMPTY_BORDER = (110, 120, 140, 255)
EMPTY_SIZE = 80
SEARCH = (60, 130, 200, 255)
SEARCH_CLOSE = (200, 90, 60, 255)
BUTTON_SIZE = 64


def sketch(size, colour, seed):
    """Concentric rings and a diagonal, drawn in the colour on a transparent square."""
    r = size / 2.0
    rings = 3 + seed % 3

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.sqrt(dx * dx + dy * dy)
        if d > r:
            return CLEAR
        ring = abs((d / r) * rings - round((d / r) * rings)) < 0.06
        diagonal = abs(dx - dy) < 2.0 or abs(dx + dy) < 2.0
        return colour if ring or diagonal else CLEAR
    return pixel


def lens(size, colour, cross):
    """A round badge with a lens (search) or a cross (close)."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.sqrt(dx * dx + dy * dy)
        if d > r:
            return CLEAR
        if cross:
            mark = (abs(dx - dy) < 4 or abs(dx + dy) < 4) and d < r * 0.6
        else:
            ring = abs(math.sqrt((dx + 6) ** 2 + (dy + 6) ** 2) - r * 0.35) < 3
            handle = abs(dx - dy) < 4 and dx > 2 and d < r * 0.7
            mark = ring or handle
        return (250, 250, 250, 255) if mark else colour
    return pixel


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    for seed, (group, colour) in enumerate(sorted(GROUPS.items())):
        write(os.path.join(folder, "groups", "sketch", group + ".png"),
              png(SKETCH_SIZE, SKETCH_SIZE, sketch(SKETCH_SIZE, colour, seed)))
    ui = os.path.join(folder, "interface", "landscape")
    write(os.path.join(ui, "empty_cell.png"), png(EMPTY_SIZE, EMPTY_SIZE, framed(EMPTY_SIZE, EMPTY_SIZE, EMPTY_FILL, EMPTY_BORDER, 3)))
    write(os.path.join(ui, "search.png"), png(BUTTON_SIZE, BUTTON_SIZE, lens(BUTTON_SIZE, SEARCH, False)))
    write(os.path.join(ui, "search_close.png"), png(BUTTON_SIZE, BUTTON_SIZE, lens(BUTTON_SIZE, SEARCH_CLOSE, True)))


if __name__ == "__main__":
    main()
