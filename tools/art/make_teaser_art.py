#!/usr/bin/env python3
"""Writes the pictures of the teaser scene and the credits page: a glowing sun disc, a ring
of rays, a small star and the credits page's frame for the stage. Flat shapes in plain
colours, PNG files made with the standard library only.

    tools/art/make_teaser_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository; pictures go to
teaser/ and credits/ inside it (the other window shapes take them from there).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

SUN = (255, 200, 40, 255)
SUN_RIM = (255, 240, 160, 255)
RAY = (255, 170, 30, 200)
STAR = (250, 250, 210, 255)
STAGE = (40, 30, 60, 230)
STAGE_EDGE = (200, 160, 90, 255)
CLEAR = (0, 0, 0, 0)


def sun(size):
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return CLEAR
        return SUN_RIM if d > r - 6 else SUN
    return pixel


def rays(size, count):
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.hypot(dx, dy)
        if d > r or d < r * 0.45:
            return CLEAR
        angle = math.atan2(dy, dx) % (2 * math.pi / count)
        width = (2 * math.pi / count) * 0.35
        return RAY if angle < width else CLEAR
    return pixel


def star(size):
    r = size / 2.0

    def pixel(x, y):
        dx, dy = abs(x + 0.5 - r), abs(y + 0.5 - r)
        return STAR if dx * dy < r * 1.2 and dx + dy < r else CLEAR
    return pixel


def write(folder, name, width, height, pixel):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    write(os.path.join(base, "teaser"), "sun.png", 200, 200, sun(200))
    write(os.path.join(base, "teaser"), "rays.png", 360, 360, rays(360, 12))
    write(os.path.join(base, "teaser"), "star.png", 48, 48, star(48))
    write(os.path.join(base, "credits"), "stage.png", 600, 300, framed(600, 300, STAGE, STAGE_EDGE, 4))


if __name__ == "__main__":
    main()
