#!/usr/bin/env python3
"""Writes the pictures of the main menu: the six star pictures of the gallery's star field,
the gallery's cards and their glow, the page dots and the previous / next arrows, the moon of
the parallax layer, the frames of the blinking lamp and of the sparkle, the promotion
buttons of the universe button and the exit button. The cards, the moon, the lamp and the
promotion buttons are drawn as what they stand for (canvas.py, motifs.py).

    tools/art/make_main_menu_art.py [OUTPUT_FOLDER]

The default output folder is data/resolution/1366x768 below the repository; the stars go to
play_menu/, everything else to main_menu/ (the news card again with a Russian headline in
lang/RU/main_menu/). The colours are chosen so that tests can tell the
pictures apart by a pixel probe (see the constants below and
tests/title/ReagentMainMenuDisplayTest.cpp).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, mix, shade  # noqa: E402
import motifs  # noqa: E402
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
CARDS = {                               # card name: face colour, symbol colour
    "card_elements": ((70, 120, 200, 255), (250, 230, 120, 255)),
    "card_groups": ((60, 160, 110, 255), (240, 240, 240, 255)),
    "card_reactions": ((190, 90, 70, 255), (255, 220, 160, 255)),
    "card_news": ((150, 80, 180, 255), (255, 255, 255, 255)),
}
# the word on the news card's paper in the languages other than English
NEWS_HEADLINES = {"RU": "НОВОСТИ"}
CARD_EDGE = (235, 225, 200, 255)
DOT_ON = (250, 210, 60, 255)            # the lit page dot
DOT_OFF = (90, 100, 130, 255)
ARROW = (200, 210, 240, 255)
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


def card_picture(name, width, height, news="NEWS"):
    """A card of the gallery: its face colour with what it opens drawn above the caption band
    (the layout writes the caption over the card's lower 50 pixels)."""
    face = CARDS[name][0][:3]
    c = Canvas(width, height, 2)
    c.rounded(0, 0, width, height, 16, CARD_EDGE)
    c.rounded(5, 5, width - 5, height - 5, 12,
              lambda x, y: mix(shade(face, 1.35), shade(face, 0.8), y / float(height)))
    c.rounded(5, height - 52, width - 5, height - 5, 12, shade(face, 0.55) + (200,))
    mid = width / 2.0
    if name == "card_elements":
        for i, element in enumerate(["water", "fire", "earth", "air"]):
            motifs.draw(c, element, mid - 124 + i * 62, 44, 62)
        motifs.draw(c, "sun", mid - 40, 96, 80)
        for x, y in ((40, 30), (240, 40), (60, 150), (225, 150)):
            c.star(x, y, 7, 3, 4, (255, 255, 220))
    elif name == "card_groups":
        for i, group in enumerate(["weather", "plants", "animals"]):
            x, y = mid - 118 + i * 80, 40 + (i % 2) * 22
            c.rounded(x, y, x + 76, y + 96, 10, (60, 40, 30))
            c.rounded(x + 3, y + 3, x + 73, y + 93, 8, (250, 245, 230))
            motifs.group_theme(c, group, x + 6, y + 14, 64)
        for x, y in ((30, 22), (250, 24), (40, 160), (248, 160)):
            c.star(x, y, 7, 3, 4, (255, 255, 220))
    elif name == "card_reactions":
        motifs.draw(c, "water", mid - 128, 56, 70)
        c.text("+", mid - 62, 92, 40, (255, 255, 255), outline=(40, 30, 40))
        motifs.draw(c, "fire", mid - 48, 56, 70)
        c.polygon([(mid + 26, 82), (mid + 48, 82), (mid + 48, 70), (mid + 68, 92), (mid + 48, 114),
                   (mid + 48, 102), (mid + 26, 102)], (255, 240, 160))
        motifs.draw(c, "steam", mid + 62, 50, 80)
    else:  # news
        c.polygon([(mid - 80, 40), (mid + 70, 30), (mid + 86, 160), (mid - 66, 170)], (60, 40, 30))
        c.polygon([(mid - 76, 44), (mid + 67, 34), (mid + 82, 156), (mid - 62, 166)], (250, 245, 230))
        c.text(news, mid + 2, 62, 26, (60, 40, 30), font="serif", max_width=130)
        for i in range(5):
            y = 88 + i * 14
            c.line(mid - 58 + i * 0.6, y + 2, mid + 62 + i * 0.6, y - 6, 4, (150, 140, 130))
        c.star(mid + 88, 44, 26, 11, 5, (255, 210, 60))
        c.star(mid + 88, 44, 20, 8, 5, (255, 240, 150))
    return c.pixel()


def moon_picture(size):
    """A crescent moon with craters."""
    c = Canvas(size, size, 2)
    r = size / 2.0
    c.circle(r, r, r - 6, lambda x, y: mix((255, 250, 215), (215, 210, 170), (x + y) / (2.0 * size)))
    for dx, dy, cr in ((-34, -10, 14), (-12, 30, 10), (-38, 26, 8), (4, 50, 7)):
        c.circle(r + dx, r + dy, cr, (205, 200, 160))
        c.circle(r + dx + 2, r + dy + 2, cr - 3, (225, 220, 185))
    c.erase([Canvas.ellipse_points(r + 34, r - 26, r - 14, r - 14)])
    return c.pixel()


def lamp_picture(size, brightness):
    """A hanging lamp: dark (0), lit (1) or at its brightest (2)."""
    c = Canvas(size, size, 3)
    glass = [(110, 100, 70), (250, 215, 90), (255, 250, 200)][brightness]
    if brightness:
        c.circle(size / 2.0, size * 0.56, size * (0.3 + 0.12 * brightness), (255, 230, 120, 60 * brightness))
    c.line(size / 2.0, 0, size / 2.0, size * 0.2, 2, (50, 45, 40))
    c.polygon([(size * 0.3, size * 0.28), (size * 0.7, size * 0.28), (size * 0.62, size * 0.2),
               (size * 0.38, size * 0.2)], (60, 55, 50))
    c.ellipse(size / 2.0, size * 0.56, size * 0.24, size * 0.3, (60, 55, 50))
    c.ellipse(size / 2.0, size * 0.56, size * 0.19, size * 0.25, glass)
    if brightness:
        c.polygon(motifs.Box(c, size * 0.35, size * 0.3, size * 0.3).pts(motifs.flame_uv(0.5, 0.95, 0.5, 0.8)),
                  (255, 150, 30) if brightness == 1 else (255, 200, 80))
    c.rect(size * 0.36, size * 0.84, size * 0.64, size * 0.9, (60, 55, 50))
    return c.pixel()


def promo_picture(name, size):
    """The universe button's promotions: the credits (a scroll with a star), the players (two
    people) and the options (a cog), each on its own colour."""
    colour = PROMOS[name][:3]
    c = Canvas(size, size, 2)
    c.rounded(0, 0, size, size, 18, WHITE)
    c.rounded(4, 4, size - 4, size - 4, 15, lambda x, y: mix(shade(colour, 1.3), shade(colour, 0.75), y / float(size)))
    b = motifs.Box(c, size * 0.15, size * 0.12, size * 0.7)
    if name == "promo_credits":
        b.rnd(0.12, 0.12, 0.88, 0.9, 0.06, (250, 240, 210))
        for v in (0.3, 0.45, 0.6, 0.75):
            b.line(0.26, v, 0.74, v, 0.04, (150, 130, 110), 0)
        b.star(0.82, 0.18, 0.18, 0.08, 5, (255, 210, 60))
    elif name == "promo_players":
        for u, col in ((0.34, (240, 160, 60)), (0.66, (80, 140, 220))):
            b.circ(u, 0.3, 0.13, (245, 205, 170))
            b.ell(u, 0.78, 0.2, 0.24, col)
    else:
        teeth = []
        for i in range(32):
            a = math.pi * 2 * i / 32
            rr = 0.42 if (i // 2) % 2 == 0 else 0.32
            teeth.append((0.5 + rr * math.cos(a), 0.5 + rr * math.sin(a)))
        b.poly(teeth, (220, 225, 235))
        b.circ(0.5, 0.5, 0.13, shade(colour, 0.75))
    return c.pixel()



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
    for name in sorted(CARDS):
        write(menu, name + ".png", 280, 240, card_picture(name, 280, 240))
    # the news card's headline in the other languages of the texts, below "lang/<code>/" where
    # the game takes it for that language
    for code, headline in sorted(NEWS_HEADLINES.items()):
        folder = os.path.join(base, "lang", code, "main_menu")
        os.makedirs(folder, exist_ok=True)
        write(folder, "card_news.png", 280, 240, card_picture("card_news", 280, 240, headline))
    write(menu, "rays.png", 340, 120, glow(340, 120, (255, 230, 150)))
    write(menu, "dot_on.png", 22, 22, disc(22, DOT_ON))
    write(menu, "dot_off.png", 22, 22, disc(22, DOT_OFF))
    write(menu, "prev.png", 44, 44, arrow(44, False))
    write(menu, "next.png", 44, 44, arrow(44, True))
    write(menu, "moon.png", 150, 150, moon_picture(150))
    for i in range(len(LAMP)):
        write(menu, "lamp_%d.png" % (i + 1), 48, 48, lamp_picture(48, i))
    for i, size in enumerate([10, 20, 30, 20]):
        write(menu, "sparkle_%d.png" % (i + 1), 40, 40,
              lambda x, y, s=size: star(s, 4, SPARKLE)(x - (40 - s) // 2, y - (40 - s) // 2)
              if (40 - s) // 2 <= x < (40 + s) // 2 and (40 - s) // 2 <= y < (40 + s) // 2 else CLEAR)
    for name in PROMOS:
        write(menu, name + ".png", 110, 110, promo_picture(name, 110))
    write(menu, "exit.png", 64, 64, exit_button(64))


if __name__ == "__main__":
    main()
