#!/usr/bin/env python3
"""Writes the demo pictures of the message box and of the harness's demo page: flat shapes
in plain colours; the mana price icon is the mana icon (motifs.py).

    tools/art/make_dialog_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository. Pictures go to
message_box/, shop/ and demo/ inside it. The colours are chosen so that tests can tell the
pictures apart by a pixel probe.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import framed, png  # noqa: E402

# RGBA colours
BACKDROP = (0, 0, 0, 128)          # half-transparent black: the screen behind a box darkens
PANEL = (236, 226, 198, 255)       # the box's cream face
PANEL_EDGE = (90, 60, 40, 255)
YES = (60, 170, 90, 255)           # left button
NO = (200, 70, 60, 255)            # right button
OK = (50, 110, 200, 255)           # middle button
BUTTON_EDGE = (245, 245, 245, 255)
PRESSED_TINT = 0.7                 # pressed pictures are darker
CLOSE = (120, 40, 40, 255)
CROSS = (250, 250, 250, 255)
# the price icon of mana prices (boxes, price tags): the mana circle of the shop (make_shop_art.py)
CLEAR = (0, 0, 0, 0)
SKY_TOP = (24, 32, 64, 255)        # demo page background, top to bottom
SKY_BOTTOM = (70, 40, 90, 255)
FIRE = (235, 110, 30, 255)
WATER = (40, 140, 230, 255)
EARTH = (120, 90, 50, 255)
OPEN = (230, 150, 30, 255)         # the demo page's button that opens a box



def flat(colour):
    return lambda x, y: colour



def darker(colour, factor):
    return tuple(int(c * factor) for c in colour[:3]) + (colour[3],)


def gradient(height, top, bottom):
    def pixel(x, y):
        t = y / max(1, height - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return pixel


def disc(size, colour, rim):
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 1

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > radius:
            return CLEAR
        return rim if d > radius - 3 else colour
    return pixel


def cross(size, background, colour):
    def pixel(x, y):
        on = abs(x - y) <= 2 or abs(x - (size - 1 - y)) <= 2
        inset = 5 <= x < size - 5 and 5 <= y < size - 5
        return colour if on and inset else background
    return pixel


def pictures():
    yield "message_box/semiblack.png", 4, 4, flat(BACKDROP)
    yield "message_box/panel.png", 640, 300, framed(640, 300, PANEL, PANEL_EDGE, 4)
    for name, colour in (("yes", YES), ("no", NO), ("ok", OK)):
        yield "message_box/button_%s.png" % name, 180, 56, framed(180, 56, colour, BUTTON_EDGE, 3)
        yield ("message_box/button_%s_pressed.png" % name, 180, 56,
               framed(180, 56, darker(colour, PRESSED_TINT), BUTTON_EDGE, 3))
    yield "message_box/close.png", 40, 40, cross(40, CLOSE, CROSS)
    # the price icon of mana prices: the mana icon itself
    yield "shop/lightning.png", 32, 32, motifs.icon_picture("mana", 32, pad=0.0)[2]
    yield "demo/background.png", 8, 64, gradient(64, SKY_TOP, SKY_BOTTOM)
    yield "demo/fire.png", 96, 96, disc(96, FIRE, BUTTON_EDGE)
    yield "demo/water.png", 96, 96, disc(96, WATER, BUTTON_EDGE)
    yield "demo/earth.png", 96, 96, disc(96, EARTH, BUTTON_EDGE)
    yield "demo/button_open.png", 280, 70, framed(280, 70, OPEN, BUTTON_EDGE, 3)
    yield "demo/button_open_pressed.png", 280, 70, framed(280, 70, darker(OPEN, PRESSED_TINT), BUTTON_EDGE, 3)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    for name, width, height, pixel in pictures():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(width, height, pixel))
        print(path)


if __name__ == "__main__":
    main()
