#!/usr/bin/env python3
"""Writes the demo pictures of the landscape play page: one sketch per element group (a
faint drawing behind the group's element grid), the picture of a cell whose element is not
found yet (a question mark on a grey cell: an element of the group still to be made), and the
two states of the search buttons, and the backdrops of the reaction page that the play page
and the puzzle page name for it (each page its own). PNG files made with the standard
library only.

    tools/art/make_landscape_art.py [RESOLUTION_FOLDER] [--size WxH]

The pictures are drawn for the design size WxH (default 1366x768): their sides scale with
its width against 1366, so "--size 1024x768" gives the smaller pictures of the 4:3 page. The
default folder is data/resolution/WxH below the repository; the sketches go to its
"groups/sketch" folder (one "<group>.png" per group of the demo episodes), the rest to
"interface/landscape" (the backdrops a quarter of the design size, drawn stretched). The colours are chosen so that tests can tell them apart by a pixel
probe.
"""
import argparse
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
# sides on the 1366 units wide design
DESIGN_WIDTH = 1366
SKETCH_SIZE = 240
EMPTY_FILL = (70, 78, 96, 255)
EMPTY_BORDER = (110, 120, 140, 255)
EMPTY_SIZE = 80
EMPTY_MARK = (190, 200, 220, 255)
SEARCH = (60, 130, 200, 255)
SEARCH_CLOSE = (200, 90, 60, 255)
BUTTON_SIZE = 64
# reaction backdrops: top and bottom of the vertical gradient and the colour of the rings
REACTION_BACKDROPS = {
    "reaction_groups.png": ((26, 36, 70, 255), (12, 16, 34, 255), (52, 70, 118, 255)),
    "reaction_puzzle.png": ((58, 30, 70, 255), (20, 12, 34, 255), (96, 58, 112, 255)),
}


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


def unknown_cell(size):
    """The cell of an element not found yet: a grey framed square with a question mark."""
    cell = framed(size, size, EMPTY_FILL, EMPTY_BORDER, 3)
    r, stroke = 0.17 * size, 0.065 * size
    cx, cy = 0.5 * size, 0.36 * size

    def mark(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - cx, py - cy)
        # the hook: the ring's upper half and its lower right quarter
        if abs(d - r) <= stroke / 2 and (py <= cy or px >= cx):
            return True
        # the stem from the hook's foot down
        if abs(px - cx) <= stroke / 2 and cy + r - stroke / 2 <= py <= 0.66 * size:
            return True
        # the dot
        return math.hypot(px - cx, py - 0.78 * size) <= 0.055 * size

    def pixel(x, y):
        return EMPTY_MARK if mark(x, y) else cell(x, y)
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


def backdrop(width, height, top, bottom, ring):
    """A vertical gradient from top to bottom with faint rings around the middle."""
    cx, cy = width / 2.0, height * 0.43
    step = height / 9.0

    def pixel(x, y):
        t = y / float(max(1, height - 1))
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / step
        if abs(d - round(d)) < 0.05 and d > 0.5:
            return ring
        return tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
    return pixel


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def design_size(text):
    """"WxH" -> (W, H), both positive."""
    try:
        w, h = (int(v) for v in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("expected WxH, such as 1024x768")
    if w <= 0 or h <= 0:
        raise argparse.ArgumentTypeError("expected positive sides")
    return w, h


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description="Writes the landscape play page's pictures.")
    parser.add_argument("folder", nargs="?", help="resolution folder (default data/resolution/WxH)")
    parser.add_argument("--size", type=design_size, default=(DESIGN_WIDTH, 768), help="design size WxH")
    args = parser.parse_args()
    width, height = args.size
    folder = args.folder or os.path.join(root, "data", "resolution", "%dx%d" % (width, height))

    def side(n):
        return max(1, int(round(n * width / float(DESIGN_WIDTH))))
    sketch_side, empty_side, button_side = side(SKETCH_SIZE), side(EMPTY_SIZE), side(BUTTON_SIZE)
    for seed, (group, colour) in enumerate(sorted(GROUPS.items())):
        write(os.path.join(folder, "groups", "sketch", group + ".png"),
              png(sketch_side, sketch_side, sketch(sketch_side, colour, seed)))
    ui = os.path.join(folder, "interface", "landscape")
    write(os.path.join(ui, "empty_cell.png"),
          png(empty_side, empty_side, unknown_cell(empty_side)))
    write(os.path.join(ui, "search.png"), png(button_side, button_side, lens(button_side, SEARCH, False)))
    write(os.path.join(ui, "search_close.png"), png(button_side, button_side, lens(button_side, SEARCH_CLOSE, True)))
    bw, bh = max(1, width // 4), max(1, height // 4)
    for name, (top, bottom, ring) in sorted(REACTION_BACKDROPS.items()):
        write(os.path.join(ui, name), png(bw, bh, backdrop(bw, bh, top, bottom, ring)))


if __name__ == "__main__":
    main()
