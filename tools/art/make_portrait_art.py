#!/usr/bin/env python3
"""Writes the demo pictures of the portrait window (768 x 1366 design units): the play page's
background and the reaction background derived from its name, the frame drawn around the play
field, and the main menu's background. PNG files made with the standard library only.

    tools/art/make_portrait_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/768x1366 below the repository; the pictures go to its
"portrait" folder. The backgrounds are drawn at a quarter of the design size and stretched
over the screen. Their colours are dark blues and violets, far from every group colour, so
that tests can find the group and panel pictures with a pixel probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

QUARTER = (192, 342)
# play page: top and bottom of the vertical gradient, the lattice lines
PLAY_TOP = (18, 28, 52)
PLAY_BOTTOM = (30, 20, 58)
PLAY_LINE = (44, 58, 92)
# reaction page: the same lattice over a warmer violet
REACTION_TOP = (40, 18, 48)
REACTION_BOTTOM = (16, 14, 36)
REACTION_LINE = (70, 40, 84)
# main menu: gradient and the rings behind the title
MENU_TOP = (24, 36, 66)
MENU_BOTTOM = (14, 20, 40)
MENU_RING = (52, 72, 120)
# the field's frame: a thin light border around a faint veil
FRAME_SIZE = (144, 262)
FRAME_BORDER = (120, 140, 190, 255)
FRAME_FILL = (10, 14, 30, 96)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lattice(width, height, top, bottom, line):
    """A vertical gradient crossed by a diamond lattice of thin lines."""
    step = 24

    def pixel(x, y):
        colour = mix(top, bottom, y / float(height - 1))
        u, v = (x + y) % step, (x - y) % step
        if u == 0 or v == 0:
            colour = mix(colour, line, 0.6)
        return colour + (255,)
    return pixel


def rings(width, height):
    """A gradient with three rings around the upper third."""
    cx, cy = width / 2.0, height * 0.2

    def pixel(x, y):
        colour = mix(MENU_TOP, MENU_BOTTOM, y / float(height - 1))
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        for r in (40, 64, 88):
            if abs(d - r) < 1.2:
                colour = MENU_RING
        return colour + (255,)
    return pixel


def frame(width, height):
    def pixel(x, y):
        edge = x < 1 or y < 1 or x >= width - 1 or y >= height - 1
        return FRAME_BORDER if edge else FRAME_FILL
    return pixel


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "768x1366")
    out = os.path.join(folder, "portrait")
    w, h = QUARTER
    write(os.path.join(out, "play_background.png"), png(w, h, lattice(w, h, PLAY_TOP, PLAY_BOTTOM, PLAY_LINE)))
    # the play page names "reaction_" + its background for the reaction page
    write(os.path.join(out, "reaction_play_background.png"),
          png(w, h, lattice(w, h, REACTION_TOP, REACTION_BOTTOM, REACTION_LINE)))
    write(os.path.join(out, "menu_background.png"), png(w, h, rings(w, h)))
    fw, fh = FRAME_SIZE
    write(os.path.join(out, "field_frame.png"), png(fw, fh, frame(fw, fh)))


if __name__ == "__main__":
    main()
