#!/usr/bin/env python3
"""Writes the pictures of the reward box ("message_box/message_box_shop_bonus.xml"): its
panel (warm paper with a gold frame and a lighter band where the items stand, under the
reward's message, which the box shows at its top) and the
picture of unlimited mana (a blue infinity sign in a glow). PNG files made with the
standard library only.

    tools/art/make_reward_box_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository (the 4:3 and portrait
folders fall back to it); the pictures go to its "message_box" folder.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

PANEL_W, PANEL_H = 700, 520
BAND_TOP, BAND_BOTTOM = 120, 420     # where the item slots stand (the layouts' "bonus_content")
UNLIMITED = 200

PAPER = (246, 232, 200)
PAPER_DARK = (226, 204, 160)
GOLD = (196, 150, 60)
GOLD_LIGHT = (240, 206, 120)
BAND = (252, 244, 222)
MANA = (70, 140, 235)
MANA_LIGHT = (170, 215, 255)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def panel_pixel(x, y):
    # rounded corners: outside the radius is transparent
    radius = 24
    cx = min(max(x, radius), PANEL_W - 1 - radius)
    cy = min(max(y, radius), PANEL_H - 1 - radius)
    corner = math.hypot(x - cx, y - cy)
    if corner > radius:
        return (0, 0, 0, 0)
    if cx != x or cy != y:
        edge = radius - corner
    else:
        edge = min(x, y, PANEL_W - 1 - x, PANEL_H - 1 - y)
    if edge < 4:
        return GOLD + (255,)
    if edge < 7:
        return GOLD_LIGHT + (255,)
    colour = mix(PAPER, PAPER_DARK, (y / PANEL_H) * 0.8)
    if BAND_TOP <= y < BAND_BOTTOM and 30 <= x < PANEL_W - 30:
        colour = mix(colour, BAND, 0.7)
        if y in (BAND_TOP, BAND_BOTTOM - 1):
            colour = GOLD_LIGHT
    return colour + (255,)


def lemniscate_distance(px, py):
    """Distance from a point (centred units) to the figure of eight x = a cos t / (1 + sin^2 t)."""
    a = 70.0
    best = 1e9
    steps = 180
    for k in range(steps):
        t = 2 * math.pi * k / steps
        s = math.sin(t)
        lx = a * math.cos(t) / (1 + s * s)
        ly = a * s * math.cos(t) / (1 + s * s)
        best = min(best, math.hypot(px - lx, py - ly))
    return best


def unlimited_pixel_factory():
    c = (UNLIMITED - 1) / 2.0
    cache = {}

    def pixel(x, y):
        px, py = x - c, y - c
        r = math.hypot(px, py) / c
        glow = max(0.0, 1.0 - r) ** 2
        # the sign's band only needs the distance near it
        d = cache.get((x, y))
        if d is None:
            d = lemniscate_distance(px, py) if abs(py) < 40 and abs(px) < 90 else 99.0
            cache[(x, y)] = d
        stroke = max(0.0, min(1.0, 9.0 - d))
        colour = mix(MANA_LIGHT, MANA, stroke)
        alpha = max(glow * 0.6, stroke)
        return colour + (int(255 * alpha),)
    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    out = os.path.join(folder, "message_box")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "shop_bonus_panel.png": (PANEL_W, PANEL_H, panel_pixel),
        "shop_bonus_unlimited.png": (UNLIMITED, UNLIMITED, unlimited_pixel_factory()),
    }
    for name, (w, h, pixel) in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(w, h, pixel))
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
