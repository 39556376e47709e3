#!/usr/bin/env python3
"""Writes the demo pictures of the notification pop-up and the hint-recharged icons: flat
shapes in plain colours; the hint-recharged icons are the hint kinds' own (motifs.py).

    tools/art/make_notification_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository. The pop-up's
panel and the game-unlocked icon go to notification/, the three hint icons to hint/. The colours are chosen so that
tests can tell the panel and the icons apart by a pixel probe.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import framed, png  # noqa: E402

PANEL = (30, 110, 100, 255)        # the pop-up's teal face
PANEL_EDGE = (220, 240, 230, 255)
CLEAR = (0, 0, 0, 0)
HINTS = [(230, 60, 200, 255),      # hint 1: magenta
         (240, 200, 40, 255),      # hint 2: yellow
         (60, 200, 240, 255)]      # hint 3: cyan
UNLOCKED = (80, 210, 90, 255)      # a game unlocked: green


def disc(size, colour):
    radius = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        return colour if dx * dx + dy * dy <= radius * radius else CLEAR
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    pictures = {"notification/panel.png": png(420, 96, framed(420, 96, PANEL, PANEL_EDGE, 3))}
    pictures["notification/game_unlocked.png"] = png(64, 64, disc(64, UNLOCKED))
    for i, colour in enumerate(HINTS, 1):
        # the hint kind's own icon: the same bulb as in the shop and the hint dialog
        w, h, pixel = motifs.icon_picture("hint%d" % i, 64)
        pictures["hint/hint_%d_recharged.png" % i] = png(w, h, pixel)
    for name, data in pictures.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
