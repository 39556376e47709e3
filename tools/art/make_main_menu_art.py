#!/usr/bin/env python3
"""Writes the pictures of the main menu: the six star pictures of the gallery's star field,
the gallery's cards and their glow, the page dots and the previous / next arrows, the moon of
the parallax layer, the frames of the blinking lamp and of the sparkle, the promotion
buttons of the universe button and the exit button. Flat shapes in plain colours, PNG files
made with the standard library only.

    tools/art/make_main_menu_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository; the stars go to
play_menu/, everything else to main_menu/. The colours are chosen so that tests can tell the
pictures apart by a pixel probe (see the constants below and
tests/platform/win/ReagentMainMenuDisplayTest.cpp).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
CARDS = {                               # card name: face colour, symbol colour
    "card_elements": ((70, 120, 200, 255), (250, 230, 120, 255)),
    "card_groups": ((60, 160, 110, 255), (240, 240, 240, 255)),
    "card_reactions": ((190, 90, 70, 255), (255, 220, 160, 255)),
    "card_news": ((150, 80, 180, 255), (255, 255, 255, 255)),
}
CARD_EDGE = (235, 225, 200, 255)
DOT_ON = (250, 210, 60, 255)            # the lit page dot
DOT_OFF = (90, 100, 130, 255)
ARROW = (200, 210, 240, 255)
MOON = (220, 220, 190, 255)
LAMP = [(120, 110, 60, 255), (250, 220, 90, 255), (255, 250, 200, 255)]
SPARKLE = (255, 255, 255, 255)
PROMOS = {"promo_credits": (40, 170, 200, 255), "promo_players": (230, 130, 40, 255),
          "promo_options": (120, 200, 80, 255)}
EXIT = (200, 60, 60, 255)               # the exit button's face
WHITE = (255, 255, 255, 255)


def disc(size, colour, rim=None, rim_width=2):
    r = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r, y + 0.5 - r)
        if d > r:
            return CLEAR
        return rim if rim and d > r - rim_width else colour
    return pixel


def star(size, points, colour):
    """A star of the given number of points, soft at its tips."""
    c = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        reach = c * (0.45 + 0.55 * abs(math.cos(points * a / 2.0)) ** 3)
        if d > reach:
            return CLEAR
        alpha = int(255 * (1 - d / (reach + 0.01)) ** 0.5)
        return (colour[0], colour[1], colour[2], alpha)
    return pixel


def glow(width, height, colour):
    cx, cy = width / 2.0, height / 2.0

    def pixel(x, y):
        d = math.hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy)
        if d >= 1:
            return CLEAR
        return (colour[0], colour[1], colour[2], int(110 * (1 - d)))
    return pixel


def card(width, height, face, symbol, shape):
    base = framed(width, height, face, CARD_EDGE, 5)
    cx, cy = width / 2.0, height / 2.0 - 10

    def pixel(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        inside = {
            "disc": math.hypot(dx, dy) < 60,
            "square": abs(dx) < 50 and abs(dy) < 50,
            "diamond": abs(dx) + abs(dy) < 65,
            "ring": 40 < math.hypot(dx, dy) < 62,
        }[shape]
        return symbol if inside else base(x, y)
    return pixel


def arrow(size, pointing_right):
    def pixel(x, y):
        u = x if pointing_right else size - 1 - x
        half = size / 2.0
        # a triangle whose tip is at the far side
        if u < size * 0.2 or u > size * 0.85:
            return CLEAR
        span = (size * 0.85 - u) / (size * 0.65) * half * 0.9
        return ARROW if abs(y + 0.5 - half) < span else CLEAR
    return pixel


def exit_button(size):
    base = framed(size, size, EXIT, WHITE, 3)

    def pixel(x, y):
        u, v = x - size / 2.0, y - size / 2.0
        if max(abs(u), abs(v)) < size * 0.28 and (abs(u - v) < 4 or abs(u + v) < 4):
            return WHITE
        return base(x, y)
    return pixel


def write(folder, name, width, height, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    stars = os.path.join(base, "play_menu")
    menu = os.path.join(base, "main_menu")
    os.makedirs(stars, exist_ok=True)
    os.makedirs(menu, exist_ok=True)
    for i, points in enumerate([4, 5, 6, 4, 8, 5]):
        size = 12 if i < 3 else 16
        write(stars, "star_%02d.png" % (i + 1), size, size, star(size, points, WHITE))
    shapes = ["disc", "square", "diamond", "ring"]
    for (name, (face, symbol)), shape in zip(sorted(CARDS.items()), shapes):
        write(menu, name + ".png", 280, 240, card(280, 240, face, symbol, shape))
    write(menu, "rays.png", 340, 120, glow(340, 120, (255, 230, 150)))
    write(menu, "dot_on.png", 22, 22, disc(22, DOT_ON))
    write(menu, "dot_off.png", 22, 22, disc(22, DOT_OFF))
    write(menu, "prev.png", 44, 44, arrow(44, False))
    write(menu, "next.png", 44, 44, arrow(44, True))
    write(menu, "moon.png", 150, 150, disc(150, MOON, (240, 240, 220, 255), 4))
    for i, colour in enumerate(LAMP):
        write(menu, "lamp_%d.png" % (i + 1), 48, 48, disc(48, colour, (60, 60, 60, 255), 3))
    for i, size in enumerate([10, 20, 30, 20]):
        write(menu, "sparkle_%d.png" % (i + 1), 40, 40,
              lambda x, y, s=size: star(s, 4, SPARKLE)(x - (40 - s) // 2, y - (40 - s) // 2)
              if (40 - s) // 2 <= x < (40 + s) // 2 and (40 - s) // 2 <= y < (40 + s) // 2 else CLEAR)
    for name, colour in PROMOS.items():
        write(menu, name + ".png", 110, 110, framed(110, 110, colour, WHITE, 4))
    write(menu, "exit.png", 64, 64, exit_button(64))


if __name__ == "__main__":
    main()
