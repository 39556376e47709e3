#!/usr/bin/env python3
"""Writes the pictures of the hint dialog: its panel, one icon per kind of hint (lit and
unlit), the use, disabled-use, buy and ad buttons and the recharge bar. The icons are the hint
kinds' own (motifs.py); the rest flat shapes in plain colours.

    tools/art/make_hint_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository; pictures go to
hint/ inside it (the notification pictures of hint/ come from make_notification_art.py). The colours are chosen so that tests can tell the pictures apart by a pixel
probe (see HINT_COLOURS below and tests/game/HintDialogDisplayTest.cpp).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import framed, png  # noqa: E402

PANEL = (40, 52, 86, 255)          # the box's dark blue face
PANEL_EDGE = (200, 180, 120, 255)
ROW = (58, 72, 112, 255)           # one item's strip
ROW_EDGE = (90, 104, 150, 255)
HINT_COLOURS = {                   # the lit icon of each kind
    1: (240, 140, 30, 255),
    2: (30, 190, 170, 255),
    3: (170, 70, 220, 255),
}
USE = (60, 180, 80, 255)
USE_DISABLED = (120, 120, 120, 255)
BUY = (40, 110, 220, 255)
AD = (230, 200, 40, 255)
BAR_BKG = (30, 30, 40, 255)
BAR_FILL = (250, 220, 90, 255)
EDGE = (245, 245, 245, 255)


def write(folder, name, width, height, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    folder = os.path.join(base, "hint")
    os.makedirs(folder, exist_ok=True)
    write(folder, "panel.png", 640, 430, framed(640, 430, PANEL, PANEL_EDGE, 4))
    write(folder, "row.png", 580, 100, framed(580, 100, ROW, ROW_EDGE, 2))
    # the shop's icon of each hint kind, and the bulb unlit while none is ready
    for kind in HINT_COLOURS:
        write(folder, "hint_%d_on.png" % kind, 64, 64, motifs.icon_picture("hint%d" % kind, 64)[2])
    write(folder, "hint_off.png", 64, 64, motifs.icon_picture("hint_off", 64)[2])
    write(folder, "use.png", 120, 48, framed(120, 48, USE, EDGE, 2))
    write(folder, "use_disabled.png", 120, 48, framed(120, 48, USE_DISABLED, EDGE, 2))
    write(folder, "buy.png", 100, 48, framed(100, 48, BUY, EDGE, 2))
    write(folder, "ad.png", 120, 48, framed(120, 48, AD, EDGE, 2))
    write(folder, "bar_bkg.png", 160, 14, framed(160, 14, BAR_BKG, EDGE, 1))
    write(folder, "bar_fill.png", 160, 14, lambda x, y: BAR_FILL)


if __name__ == "__main__":
    main()
