#!/usr/bin/env python3
"""Writes the demo pictures of the play menus and the episode menus: the count badges (an
orange disc with one, two or three white dots; the third stands for three and more), the
episode icons of the main chain, the quest and puzzle icons, their locked form, the padlock,
the completed mark, the ready state of the play button and the "click me" glow around it.
PNG files made with the standard library only.

    tools/art/make_play_menu_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"menus" folder (the other designs fall back to it).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BADGE = (240, 140, 30, 255)
BADGE_SIZE = 32
ICON = 160


def disc_badge(dots):
    r = BADGE_SIZE / 2.0
    centres = [((i + 1) * BADGE_SIZE / (dots + 1.0), r) for i in range(dots)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if math.hypot(px - r, py - r) > r - 0.5:
            return CLEAR
        for cx, cy in centres:
            if math.hypot(px - cx, py - cy) <= 3.0:
                return WHITE
        return BADGE
    return pixel


def icon(colour, motif):
    """A round icon: a disc of the colour with a lighter motif (rings, a star or a cross)."""
    c = ICON / 2.0
    light = tuple(min(255, v + 90) for v in colour[:3]) + (255,)

    def pixel(x, y):
        px, py = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(px, py)
        if d > c - 1:
            return CLEAR
        if d > c - 7:
            return (240, 230, 200, 255)
        a = math.atan2(py, px)
        if motif == "ring" and 30 < d < 42:
            return light
        if motif == "rings" and (22 < d < 30 or 46 < d < 54):
            return light
        if motif == "star" and d < 30 + 22 * abs(math.cos(2.5 * a)):
            return light
        if motif == "cross" and (abs(px) < 12 or abs(py) < 12) and d < 52:
            return light
        return colour
    return pixel


def grey(pixel_fn):
    def pixel(x, y):
        r, g, b, a = pixel_fn(x, y)
        v = int(0.3 * r + 0.59 * g + 0.11 * b) // 2 + 30
        return (v, v, v, a)
    return pixel


def padlock(x, y):
    # 64 x 64: a shackle ring above a body
    cx = 32
    if 28 <= y < 62 and 10 <= x < 54:
        if 40 <= y <= 50 and 29 <= x <= 35:
            return (60, 50, 30, 255)
        return (230, 190, 60, 255)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - 28)
    if y < 30 and 12 <= d <= 19:
        return (200, 200, 210, 255)
    return CLEAR


def check_mark(x, y):
    # 56 x 56: a green disc with a white tick
    c = 28
    px, py = x + 0.5, y + 0.5
    if math.hypot(px - c, py - c) > 27:
        return CLEAR

    def near(ax, ay, bx, by, w):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - (ax + t * vx), py - (ay + t * vy)) <= w
    if near(14, 29, 24, 39, 3.5) or near(24, 39, 42, 18, 3.5):
        return WHITE
    return (50, 170, 80, 255)


def ready_button(x, y):
    # 300 x 100: the play button of a completed episode, green with a lighter frame
    if x < 4 or y < 4 or x >= 296 or y >= 96:
        return (150, 230, 160, 255)
    return (40, 140, 70, 255)


def glow(x, y):
    # 340 x 140: a soft yellow frame around a 300 x 100 button
    w, h, inner_w, inner_h = 340, 140, 300, 100
    dx = max(abs(x + 0.5 - w / 2.0) - inner_w / 2.0, 0)
    dy = max(abs(y + 0.5 - h / 2.0) - inner_h / 2.0, 0)
    d = math.hypot(dx, dy)
    if d <= 0 or d > 20:
        return CLEAR
    return (255, 220, 60, int(255 * (1 - d / 20.0)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "resolution", "1366x768")
    folder = os.path.join(root, "menus")
    os.makedirs(folder, exist_ok=True)

    def write(name, width, height, pixel):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(width, height, pixel))

    for n in (1, 2, 3):
        write("badge_%d.png" % n, BADGE_SIZE, BADGE_SIZE, disc_badge(n))
    icons = {
        "episode_1": ((200, 80, 40, 255), "ring"),
        "episode_2": ((50, 110, 200, 255), "rings"),
        "quest": ((140, 70, 170, 255), "star"),
        "puzzle": ((40, 150, 140, 255), "cross"),
    }
    for name, (colour, motif) in icons.items():
        write(name + ".png", ICON, ICON, icon(colour, motif))
        write(name + "_locked.png", ICON, ICON, grey(icon(colour, motif)))
    write("lock.png", 64, 64, padlock)
    write("ready.png", 56, 56, check_mark)
    write("button_ready.png", 300, 100, ready_button)
    write("click_me.png", 340, 140, glow)


if __name__ == "__main__":
    main()
