#!/usr/bin/env python3
"""Writes the demo pictures drawn over the group pictures: the three "new elements" badges
(a red disc with one, two or three white dots) and the halo, a soft white ring that the game
tints with each group's colour. PNG files made with the standard library only.

    tools/art/make_group_badges.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"interface" folder. The badge red and the ring's full strength are chosen so that tests can
find them by a pixel probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

BADGE = (230, 40, 40, 255)
DOT = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
BADGE_SIZE = 28
HALO_SIZE = 160
# the ring: full strength between these radii, fading over FADE outside them
RING_INNER, RING_OUTER, FADE = 62, 74, 6


def badge(dots):
    r = BADGE_SIZE / 2.0
    centres = [((i + 1) * BADGE_SIZE / (dots + 1.0), r) for i in range(dots)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if math.hypot(px - r, py - r) > r - 0.5:
            return CLEAR
        for cx, cy in centres:
            if math.hypot(px - cx, py - cy) <= 2.6:
                return DOT
        return BADGE
    return pixel


def halo(x, y):
    c = HALO_SIZE / 2.0
    d = math.hypot(x + 0.5 - c, y + 0.5 - c)
    if RING_INNER <= d <= RING_OUTER:
        a = 255
    elif RING_INNER - FADE < d < RING_INNER:
        a = int(255 * (d - (RING_INNER - FADE)) / FADE)
    elif RING_OUTER < d < RING_OUTER + FADE:
        a = int(255 * ((RING_OUTER + FADE) - d) / FADE)
    else:
        a = 0
    return (255, 255, 255, a) if a > 0 else CLEAR


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "resolution", "1366x768")
    folder = os.path.join(root, "interface")
    os.makedirs(folder, exist_ok=True)
    for n in (1, 2, 3):
        with open(os.path.join(folder, "new%d.png" % n), "wb") as f:
            f.write(png(BADGE_SIZE, BADGE_SIZE, badge(n)))
    with open(os.path.join(folder, "group_select.png"), "wb") as f:
        f.write(png(HALO_SIZE, HALO_SIZE, halo))


if __name__ == "__main__":
    main()
