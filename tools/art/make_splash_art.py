#!/usr/bin/env python3
"""Writes the demo pictures of the start-up splash: two slides (a flat field with a simple
emblem: rings on the first, a row of diamonds on the second) and the loading bar's frame and
fill. PNG files made with the standard library only.

    tools/art/make_splash_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"splash" folder. The slides are drawn at half the design size and stretched over the screen.
The field colours are the ones the end-to-end test probes for.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

SLIDE_SIZE = (683, 384)
SLIDE1_FIELD = (20, 90, 110, 255)
SLIDE1_RING = (230, 200, 90, 255)
SLIDE2_FIELD = (90, 40, 110, 255)
SLIDE2_DIAMOND = (120, 220, 170, 255)
BAR_SIZE = (400, 24)
BAR_FRAME = (40, 44, 60, 255)
BAR_BORDER = (200, 200, 210, 255)
BAR_FILL = (240, 170, 50, 255)


def rings(width, height):
    cx, cy = width / 2.0, height / 2.0

    def pixel(x, y):
        d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        return SLIDE1_RING if 60 <= d < 72 or 100 <= d < 108 else SLIDE1_FIELD
    return pixel


def diamonds(width, height):
    cy = height / 2.0
    centres = [width * (i + 1) / 6.0 for i in range(5)]

    def pixel(x, y):
        for cx in centres:
            if abs(x + 0.5 - cx) + abs(y + 0.5 - cy) <= 40:
                return SLIDE2_DIAMOND
        return SLIDE2_FIELD
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    out = os.path.join(folder, "splash")
    os.makedirs(out, exist_ok=True)
    w, h = SLIDE_SIZE
    pictures = {
        "slide_1.png": (w, h, rings(w, h)),
        "slide_2.png": (w, h, diamonds(w, h)),
        "bar_frame.png": (BAR_SIZE[0], BAR_SIZE[1], framed(BAR_SIZE[0], BAR_SIZE[1], BAR_FRAME, BAR_BORDER, 2)),
        "bar_fill.png": (BAR_SIZE[0] - 4, BAR_SIZE[1] - 4, lambda x, y: BAR_FILL),
    }
    for name, (pw, ph, pixel) in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(pw, ph, pixel))


if __name__ == "__main__":
    main()
