#!/usr/bin/env python3
"""Writes the pictures of the commodity widgets on the play page's toolbar and in the shop: the
two borders of a hint item (lit while hints are left, grey when none is), the veil over a
used-up hint, the glow behind the mana counter, and the commodity icons the shop list did not
have yet (key, undo steps, gold, luck, no-ads). Each icon is the
commodity's own drawing (motifs.py).

    tools/art/make_commodity_widgets_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository (the other window
shapes fall back to it); pictures go to hint/ and shop/ inside it.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import png  # noqa: E402

BORDER_LIT = (250, 205, 80, 255)
BORDER_GREY = (120, 124, 136, 255)
VEIL = (20, 24, 36, 150)
GLOW = (255, 220, 120)
ICONS = {                       # commodity icon -> (face, mark)
    "key.png": ((210, 170, 60, 255), (120, 90, 20, 255)),
    "undo.png": ((90, 150, 230, 255), (230, 240, 255, 255)),
    "gold.png": ((240, 200, 40, 255), (160, 120, 10, 255)),
    "luck.png": ((70, 190, 90, 255), (230, 255, 230, 255)),
    "noads.png": ((220, 70, 70, 255), (255, 235, 235, 255)),
}
CLEAR = (0, 0, 0, 0)


def border(size, colour, thickness, radius):
    """A rounded frame on a clear square."""
    def pixel(x, y):
        cx = min(max(x, radius), size - 1 - radius)
        cy = min(max(y, radius), size - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        inner = radius - thickness
        near_edge = d > inner or x < thickness or y < thickness or x >= size - thickness or y >= size - thickness
        return colour if near_edge else CLEAR
    return pixel


def glow(size):
    """A soft round glow, clear at its rim."""
    r = size / 2.0

    def pixel(x, y):
        d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5 / r
        a = max(0.0, 1.0 - d) ** 1.5
        return GLOW + (int(200 * a),)
    return pixel


def write(folder, name, size, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(size, size, pixel))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    hint = os.path.join(base, "hint")
    shop = os.path.join(base, "shop")
    os.makedirs(hint, exist_ok=True)
    os.makedirs(shop, exist_ok=True)
    write(hint, "border_enable.png", 72, border(72, BORDER_LIT, 3, 10))
    write(hint, "border_disable.png", 72, border(72, BORDER_GREY, 2, 10))
    write(hint, "veil.png", 40, lambda x, y: VEIL)
    write(shop, "mana_glow.png", 64, glow(64))
    for name in ICONS:
        write(shop, name, 64, motifs.icon_picture(name[:-len(".png")], 64)[2])


if __name__ == "__main__":
    main()
