#!/usr/bin/env python3
"""Writes the demo pictures of the button and image widgets: plain shapes in flat colours,
PNG files made with the standard library only (zlib + struct).

    tools/art/make_ui.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768/ui below the repository. The colours
are chosen so that tests can tell the pictures apart by a pixel probe.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed as framed_rect, png  # noqa: E402

# RGBA colours
NORMAL = (40, 120, 220, 255)
PRESSED = (230, 120, 30, 255)
DISABLED = (130, 130, 130, 255)
SELECTED = (60, 180, 90, 255)
BORDER = (250, 250, 250, 255)
PANEL_CORNER = (200, 40, 60, 255)
PANEL_EDGE = (240, 200, 40, 255)
PANEL_CENTRE = (30, 60, 110, 255)
LEFT_HALF = (220, 60, 60, 255)
RIGHT_HALF = (60, 200, 220, 255)


def framed(width, height, fill, border=BORDER, thickness=3):
    return framed_rect(width, height, fill, border, thickness)


def nine_slice(size):
    third = size // 3

    def pixel(x, y):
        cx, cy = x // third, y // third
        if cx != 1 and cy != 1:
            return PANEL_CORNER
        if cx == 1 and cy == 1:
            return PANEL_CENTRE
        return PANEL_EDGE
    return pixel


def halves(width, height):
    return lambda x, y: LEFT_HALF if x < width // 2 else RIGHT_HALF


PICTURES = {
    "button_normal.png": (160, 60, framed(160, 60, NORMAL)),
    "button_pressed.png": (160, 60, framed(160, 60, PRESSED)),
    "button_disabled.png": (160, 60, framed(160, 60, DISABLED)),
    "tab_normal.png": (120, 40, framed(120, 40, NORMAL, thickness=2)),
    "tab_selected.png": (120, 40, framed(120, 40, SELECTED, thickness=2)),
    "panel.png": (96, 96, nine_slice(96)),
    "halves.png": (100, 50, halves(100, 50)),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768", "ui")
    os.makedirs(out, exist_ok=True)
    for name, (width, height, pixel) in sorted(PICTURES.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(width, height, pixel))
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
