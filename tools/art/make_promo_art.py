#!/usr/bin/env python3
"""Writes the pictures of the demo promotion campaigns that the loopback promotion server
serves (qz_testpeer_run --promo-server): flat shapes in plain colours, PNG files made with
the standard library only.

    tools/art/make_promo_art.py [OUTPUT_FOLDER]

The default output folder is tools/testpeer/promo_demo/files below the repository; each
picture goes to <campaign id>/<version>/<name>, the path the campaign list names
(tools/gamedata/make_promo_campaigns.py). Two full-screen campaigns (background and logo
each), a main-menu banner (the promoted game's name and a line about it written on it,
as the banner is all the main menu shows of its campaign; a second one with the words in
Russian for the Russian campaign list), two episode banners, a reaction-result banner and two shop icons
of install offers. The two full-screen backgrounds differ in colour so that a test can tell
by a pixel probe which campaign a box shows: orange (101) and blue (102), each left of its
middle.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas  # noqa: E402
from pictures import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (245, 245, 240, 255)
BACKGROUNDS = {101: (214, 102, 38, 255),   # orange
               102: (38, 96, 200, 255)}    # blue
LOGOS = {101: (250, 220, 90, 255),
         102: (150, 230, 250, 255)}
BANNERS = {"201/1/main_menu.png": ((320, 160), (120, 60, 170, 255)),
           "301/1/episode.png": ((300, 200), (40, 150, 90, 255)),
           "302/1/episode.png": ((300, 200), (170, 50, 70, 255)),
           "401/1/reaction_result.png": ((280, 120), (200, 150, 30, 255))}
# The main-menu banner is the campaign's only content: it names the game it promotes and says
# what the game is, in writing on the picture (a banner without words tells the player nothing).
MAIN_MENU_BANNER = "201/1/main_menu.png"
MAIN_MENU_NAME = "Tessel Brixt"
MAIN_MENU_TEXT = "Towers of bricks"
# the same banner with its words in Russian, named by the Russian campaign list
MAIN_MENU_BANNER_RU = "201/1/main_menu_ru.png"
MAIN_MENU_NAME_RU = "Тессел Брикст"
MAIN_MENU_TEXT_RU = "Башни из кирпичей"
INK = (96, 24, 84, 255)
ICONS = {"501/1/shop_icon.png": (60, 170, 210, 255),
         "502/1/shop_icon.png": (230, 120, 160, 255)}


def lighter(colour, amount):
    return tuple(min(255, c + amount) for c in colour[:3]) + (colour[3],)


def background(width, height, base):
    """The base colour with a light frame and three bubbles rising in the upper right."""
    edge = lighter(base, 60)
    bubbles = [(width * 0.78, height * 0.22, height * 0.12), (width * 0.88, height * 0.42, height * 0.07),
               (width * 0.68, height * 0.38, height * 0.05)]

    def pixel(x, y):
        if x < 12 or y < 12 or x >= width - 12 or y >= height - 12:
            return edge
        for bx, by, r in bubbles:
            dx, dy = x - bx, y - by
            if dx * dx + dy * dy <= r * r:
                return lighter(base, 90)
        return base
    return pixel


def flask(width, height, colour):
    """A round flask with a neck on a clear ground: the campaign's logo."""
    cx, cy, r = width / 2.0, height * 0.62, height * 0.34

    def pixel(x, y):
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        if dx * dx + dy * dy <= r * r:
            return colour if dy > -r * 0.2 else WHITE
        if abs(dx) <= r * 0.28 and height * 0.08 <= y < cy - r * 0.8:
            return WHITE
        return CLEAR
    return pixel


def banner(width, height, colour):
    """A rounded panel with a white band across."""
    radius = min(width, height) * 0.18

    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
            return CLEAR
        if height * 0.42 <= y < height * 0.58 and width * 0.12 <= x < width * 0.88:
            return WHITE
        return colour
    return pixel


def main_menu_banner(width, height, colour, name=MAIN_MENU_NAME, line=MAIN_MENU_TEXT):
    """The rounded panel with the game's name above and its line of text on the white band."""
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, min(width, height) * 0.18, colour)
    c.rounded(width * 0.06, height * 0.44, width * 0.94, height * 0.94, height * 0.08, WHITE)
    c.text(name, width / 2.0, height * 0.23, height * 0.24, WHITE, outline=INK, max_width=width * 0.86)
    # the line as large as the band lets it be, on two lines (broken at the space nearest its
    # middle): the portrait main menu shows the banner at about a third of its size, where a
    # line narrowed to fit on one would be too small to read
    words = line.split(" ")
    if len(words) > 1:
        cut = min(range(1, len(words)), key=lambda i: abs(len(" ".join(words[:i])) - len(" ".join(words[i:]))))
        rows = [" ".join(words[:cut]), " ".join(words[cut:])]
    else:
        rows = [line]
    for i, row in enumerate(rows):
        y = height * (0.69 if len(rows) == 1 else 0.58 + 0.22 * i)
        c.text(row, width / 2.0, y, height * 0.2, INK, font="bold", max_width=width * 0.84)
    return c.png()


def icon(size, colour):
    """A disc with a white plus: another game to install."""
    radius = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        if dx * dx + dy * dy > radius * radius:
            return CLEAR
        if (abs(dx) < size * 0.08 and abs(dy) < size * 0.3) or (abs(dy) < size * 0.08 and abs(dx) < size * 0.3):
            return WHITE
        return colour
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tools", "testpeer", "promo_demo", "files")
    pictures = {}
    for campaign, colour in BACKGROUNDS.items():
        pictures["%d/1/background.png" % campaign] = png(1000, 620, background(1000, 620, colour))
        pictures["%d/1/logo.png" % campaign] = png(360, 180, flask(360, 180, LOGOS[campaign]))
    for name, ((width, height), colour) in BANNERS.items():
        if name == MAIN_MENU_BANNER:
            pictures[name] = main_menu_banner(width, height, colour)
            pictures[MAIN_MENU_BANNER_RU] = main_menu_banner(width, height, colour, MAIN_MENU_NAME_RU,
                                                             MAIN_MENU_TEXT_RU)
        else:
            pictures[name] = png(width, height, banner(width, height, colour))
    for name, colour in ICONS.items():
        pictures[name] = png(128, 128, icon(128, colour))
    for name, data in pictures.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
