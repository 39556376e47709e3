#!/usr/bin/env python3
"""Writes the demo pictures of the achievements page and the encyclopedia: one round medal per
achievement picture of data/achievements.xml (a colour and an inner mark of its own), the grey
lock medal shown while an achievement is not done, each at double size in the "2x" folder for
the achievement box, and the framed panel behind the encyclopedia's element header. Flat
shapes in plain colours, PNG files made with the standard library only.

    tools/art/make_achievements_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"achievements" and "encyclopedia" folders. The lock medal's grey is chosen so that tests can find it by a probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
EDGE = (250, 230, 170, 255)
MARK = (255, 250, 235, 255)
LOCK = (110, 110, 118, 255)
LOCK_EDGE = (170, 170, 178, 255)
HEADER = (48, 64, 100, 255)
HEADER_EDGE = (200, 170, 100, 255)


def star(u, v):
    a = math.atan2(v, u)
    r = math.hypot(u, v)
    return r <= 0.32 + 0.14 * math.cos(5 * a)


def ring(u, v):
    return abs(math.hypot(u, v) - 0.32) <= 0.08


def diamond(u, v):
    return abs(u) + abs(v) <= 0.42


def bars(u, v):
    return abs(v) <= 0.38 and any(abs(u - c) <= 0.07 for c in (-0.24, 0.0, 0.24))


def cross(u, v):
    return (abs(u) <= 0.09 and abs(v) <= 0.4) or (abs(v) <= 0.09 and abs(u) <= 0.4)


def square(u, v):
    return max(abs(u), abs(v)) <= 0.3


def padlock(u, v):
    body = abs(u) <= 0.3 and -0.02 <= v <= 0.38
    shackle = v < -0.02 and abs(math.hypot(u, v + 0.02) - 0.2) <= 0.06
    return body or shackle


MEDALS = {
    "chain": ((200, 120, 40, 255), ring),
    "nature": ((60, 140, 60, 255), star),
    "magic": ((120, 60, 170, 255), star),
    "creatures": ((170, 60, 60, 255), diamond),
    "towns": ((90, 90, 150, 255), square),
    "book": ((140, 90, 50, 255), bars),
    "quest": ((40, 130, 150, 255), diamond),
    "quests": ((30, 100, 120, 255), star),
    "level": ((190, 150, 30, 255), cross),
    "bag": ((120, 80, 40, 255), square),
    "follower": ((50, 100, 180, 255), ring),
    "reviewer": ((180, 70, 130, 255), cross),
}


def medal(size, face, edge, inner):
    r = size / 2.0

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - r, py - r)
        if d > r - 0.5:
            return CLEAR
        if d > r - max(2.0, size / 16.0):
            return edge
        return MARK if inner((px - r) / r, (py - r) / r) else face
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    pictures = {}
    for folder, size in (("achievements", 64), ("achievements/2x", 128)):
        for name, (face, inner) in MEDALS.items():
            pictures["%s/%s.png" % (folder, name)] = png(size, size, medal(size, face, EDGE, inner))
        pictures["%s/lock_achievement.png" % folder] = png(size, size, medal(size, LOCK, LOCK_EDGE, padlock))
    pictures["encyclopedia/header.png"] = png(96, 48, framed(96, 48, HEADER, HEADER_EDGE, 3))
    for name, data in pictures.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
