"""Pictures of the mini-games page: the icons of the two mini games, "matchtrix" (a grid of
coloured tiles) and "bejoined" (two linked gems), each with a greyed locked form, 160 x 160.
Written to data/resolution/1366x768/menus/ (the other aspects fall back to that folder).
Standard library only."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

SIZE = 160
CLEAR = (0, 0, 0, 0)
TILES = [(220, 70, 60), (60, 160, 90), (60, 110, 210), (230, 190, 50)]


def grey(colour):
    r, g, b, a = colour
    v = int(0.3 * r + 0.59 * g + 0.11 * b)
    return (v // 2 + 50, v // 2 + 50, v // 2 + 60, a)


def matchtrix(x, y):
    # a 4 x 4 grid of rounded tiles on a dark plate
    cell = SIZE // 4
    cx, cy = x % cell, y % cell
    col, row = x // cell, y // cell
    if min(cx, cy) < 4 or max(cx, cy) >= cell - 4:
        return (30, 36, 60, 255)
    r, g, b = TILES[(col * 3 + row * 5) % len(TILES)]
    shade = 1.0 - 0.25 * (cy / float(cell))
    return (int(r * shade), int(g * shade), int(b * shade), 255)


def gem(x, y, gx, gy, colour):
    # a diamond of radius 38 with a light upper half; None outside
    d = abs(x - gx) + abs(y - gy)
    if d > 38:
        return None
    light = 1.25 if y < gy else 0.85
    return tuple(min(255, int(c * light)) for c in colour) + (255,)


def bejoined(x, y):
    # two gems joined by a bar
    for gx, gy, colour in ((52, 80, (200, 60, 160)), (108, 80, (60, 180, 220))):
        p = gem(x, y, gx, gy, colour)
        if p:
            return p
    if 52 <= x <= 108 and abs(y - 80) <= 5:
        return (240, 230, 200, 255)
    d = math.hypot(x + 0.5 - 80, y + 0.5 - 80)
    return (36, 30, 60, 255) if d < 78 else CLEAR


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "resolution", "1366x768")
    folder = os.path.join(root, "menus")
    os.makedirs(folder, exist_ok=True)
    for name, pixel in (("matchtrix", matchtrix), ("bejoined", bejoined)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(SIZE, SIZE, pixel))
        with open(os.path.join(folder, name + "_locked.png"), "wb") as f:
            f.write(png(SIZE, SIZE, lambda x, y, p=pixel: grey(p(x, y))))


if __name__ == "__main__":
    main()
