#!/usr/bin/env python3
"""Writes the demo pictures of the scroll view and the progress bars: list rows in four flat
colours, the scroll view's slider and hint arrows, and the pieces of the bars (background,
fill, glow and the disc of the radial bar). PNG files made with the standard library only.

    tools/art/make_scroll_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the rows and bar pieces
go to its "scroll" folder, the slider and arrows (the scroll view's default pictures) to its
"interface" folder. The colours are chosen so that tests can tell them apart by a pixel probe.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

# RGBA colours
ROWS = [(200, 70, 70, 255), (70, 170, 90, 255), (70, 110, 210, 255), (220, 190, 60, 255)]
ROW_BORDER = (30, 30, 40, 255)
SLIDER = (235, 235, 235, 255)
ARROW = (250, 250, 250, 255)
BAR_BACKGROUND = (60, 60, 70, 255)
BAR_FILL = (60, 200, 120, 255)
GLOW = (255, 255, 200, 255)
DISC = (240, 140, 40, 255)
CLEAR = (0, 0, 0, 0)

ROW_SIZE = (360, 60)
BAR_SIZE = (300, 30)


def arrow(width, height, down):
    """A filled triangle pointing down (or up) in a transparent box."""
    def pixel(x, y):
        row = y if down else height - 1 - y
        half = (width / 2.0) * (1.0 - row / float(height))
        return ARROW if abs(x + 0.5 - width / 2.0) <= half else CLEAR
    return pixel


def disc(size, colour):
    """A filled circle touching the edges of a transparent square."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        return colour if dx * dx + dy * dy <= r * r else CLEAR
    return pixel


def flat(colour):
    return lambda x, y: colour


def glow(width, height):
    """A soft vertical stripe, brightest in the middle."""
    def pixel(x, y):
        a = int(255 * (1.0 - abs(x + 0.5 - width / 2.0) / (width / 2.0)))
        return GLOW[:3] + (max(0, a),)
    return pixel


def pictures():
    out = {}
    for i, colour in enumerate(ROWS):
        out["scroll/row%d.png" % i] = (ROW_SIZE[0], ROW_SIZE[1], framed(ROW_SIZE[0], ROW_SIZE[1], colour, ROW_BORDER, 2))
    out["scroll/bar_bkg.png"] = (BAR_SIZE[0], BAR_SIZE[1], flat(BAR_BACKGROUND))
    out["scroll/bar_fill.png"] = (BAR_SIZE[0], BAR_SIZE[1], flat(BAR_FILL))
    out["scroll/bar_bkg_tall.png"] = (BAR_SIZE[1], BAR_SIZE[0] // 2, flat(BAR_BACKGROUND))
    out["scroll/bar_fill_tall.png"] = (BAR_SIZE[1], BAR_SIZE[0] // 2, flat(BAR_FILL))
    out["scroll/glow.png"] = (12, BAR_SIZE[1], glow(12, BAR_SIZE[1]))
    out["scroll/disc.png"] = (128, 128, disc(128, DISC))
    out["interface/scroller.png"] = (10, 60, framed(10, 60, SLIDER, SLIDER, 1))
    out["interface/arrow_shop_down.png"] = (40, 24, arrow(40, 24, True))
    out["interface/arrow_shop_up.png"] = (40, 24, arrow(40, 24, False))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    for name, (width, height, pixel) in sorted(pictures().items()):
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(width, height, pixel))
        print(path)


if __name__ == "__main__":
    main()
