#!/usr/bin/env python3
"""Writes the pictures of the mini game's world objects: forest and cave scenery, the chest
(closed and open), the tavern, the three bottles and the soft shadow under objects; the
head-up display's boost, heal and bottle buttons with the cooldown bar, the level's badge,
the experience bar, the hero's health bar, the skill points' badge, the floating message's
panel and its three icons (rpg/hud); and the scrolling strips of both levels
(rpg/forest/strip_*.png, rpg/cave/strip_*.png: sky, hills or cave wall, ground), as wide as
the widest landscape window and seamless from right to left. Flat colours with a dark outline,
so that display tests can probe them; bottles, chests, gold and mana are the commodities' own
icons (motifs.py).

    tools/art/make_rpg_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the pictures go to its
"rpg" folder (rpg/forest, rpg/cave, rpg/items, rpg/shadow.png). The data base that names them
is written by tools/gamedata/make_rpg_data.py, which also holds their sizes (PICTURES there
and here must agree).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas  # noqa: E402
import motifs  # noqa: E402
from pictures import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (25, 25, 30, 255)


def shape(width, height, inside, fill, outline=OUTLINE):
    """inside(x, y) -> bool over pixel centres; a one-pixel outline where a neighbour is out."""
    def test(x, y):
        return 0 <= x < width and 0 <= y < height and inside(x + 0.5, y + 0.5)

    def pixel(x, y):
        if not test(x, y):
            return CLEAR
        if not (test(x - 1, y) and test(x + 1, y) and test(x, y - 1) and test(x, y + 1)):
            return outline
        return fill
    return pixel


def layered(width, height, *layers):
    """The first layer that draws a pixel wins."""
    def pixel(x, y):
        for layer in layers:
            c = layer(x, y)
            if c[3]:
                return c
        return CLEAR
    return pixel


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def tree():
    """A leafy tree: a trunk with two branches under a crown of overlapping leaf clumps; the
    crown's middle keeps its plain green and the trunk its brown for the display tests."""
    w, h = 60, 120
    c = Canvas(w, h, 3)
    c.rounded(23, 70, 37, 120, 3, OUTLINE[:3])
    c.rounded(24.5, 70, 35.5, 119, 2, (120, 80, 40))
    c.line(30, 88, 14, 66, 4, OUTLINE[:3])
    c.line(30, 88, 14, 66, 2.5, (120, 80, 40))
    clumps = [(30, 20, 17), (14, 40, 14), (46, 40, 14), (18, 62, 13), (42, 62, 13), (30, 46, 22)]
    for x, y, r in clumps:
        c.circle(x, y, r + 1.2, OUTLINE[:3])
    for x, y, r in clumps:
        c.circle(x, y, r, (40, 150, 60))
    for x, y, r in clumps[:5]:
        c.circle(x - r * 0.3, y - r * 0.3, r * 0.45, (80, 185, 90))
    return w, h, c.pixel()


def bush():
    w, h = 50, 30
    c = Canvas(w, h, 3)
    bumps = [(12, 19, 10), (25, 13, 12), (38, 19, 10)]
    for x, y, r in bumps:
        c.circle(x, y, r + 1, OUTLINE[:3])
    c.rect(3, 18, 47, 29, OUTLINE[:3])
    for x, y, r in bumps:
        c.circle(x, y, r, (70, 170, 70))
    c.rect(4, 18, 46, 28, (70, 170, 70))
    for x, y in ((14, 16), (27, 10), (36, 20), (22, 22)):
        c.circle(x, y, 2.2, (220, 50, 60))
    return w, h, c.pixel()


def stone():
    w, h = 40, 24
    c = Canvas(w, h, 3)
    pts = [(2, 20), (5, 9), (14, 3), (27, 3), (36, 9), (39, 20), (30, 23), (9, 23)]
    c.polygon(pts, OUTLINE[:3])
    c.polygon([(3.5, 19.5), (6, 10), (14.5, 4.3), (26.5, 4.3), (35, 10), (37.5, 19.5), (29.5, 21.8), (9.5, 21.8)],
              (140, 140, 150))
    c.ellipse(14, 9, 6, 2.5, (185, 185, 195))
    c.line(24, 8, 27, 16, 1, (100, 100, 110))
    return w, h, c.pixel()


def stalagmite():
    w, h = 30, 90
    c = Canvas(w, h, 3)
    c.polygon([(15, 1), (29, 89), (1, 89)], OUTLINE[:3])
    c.polygon([(15, 3.5), (27.5, 88), (2.5, 88)], (150, 110, 80))
    c.polygon([(15, 3.5), (8, 88), (2.5, 88)], (180, 140, 105))
    for y in (30, 52, 72):
        half = 14 * (y - 1) / 88.0
        c.line(15 - half + 1, y, 15 + half - 1, y + 2, 1.2, (120, 85, 60), caps=False)
    return w, h, c.pixel()


def crystal():
    w, h = 30, 40
    c = Canvas(w, h, 3)
    for cx, top, half, col in ((9, 12, 6, (100, 170, 230)), (21, 10, 6, (100, 170, 230)), (15, 1, 8, (120, 200, 240))):
        pts = [(cx, top), (cx + half, top + half * 1.2), (cx + half * 0.8, 39), (cx - half * 0.8, 39), (cx - half, top + half * 1.2)]
        c.polygon(pts, OUTLINE[:3])
        inner = [(cx, top + 1.8), (cx + half - 1.3, top + half * 1.2), (cx + half * 0.8 - 1.2, 38),
                 (cx - half * 0.8 + 1.2, 38), (cx - half + 1.3, top + half * 1.2)]
        c.polygon(inner, col)
        c.polygon([(cx, top + 1.8), (cx - half + 1.3, top + half * 1.2), (cx - half * 0.8 + 1.2, 38), (cx, 38)],
                  (200, 235, 255))
    return w, h, c.pixel()


def rock():
    w, h = 60, 40
    c = Canvas(w, h, 3)
    pts = [(2, 36), (6, 16), (20, 5), (38, 4), (52, 12), (58, 34), (46, 39), (12, 39)]
    c.polygon(pts, OUTLINE[:3])
    c.polygon([(3.6, 35.5), (7.4, 16.6), (20.5, 6.4), (37.6, 5.5), (50.8, 13), (56.4, 33.6), (45.6, 37.6), (12.4, 37.6)],
              (100, 90, 110))
    c.ellipse(22, 13, 9, 3.5, (140, 130, 150))
    c.line(34, 12, 30, 26, 1.3, (70, 60, 80))
    return w, h, c.pixel()


def tavern():
    """The tavern: a timbered house with a red roof, a lit window, a door and a hanging sign
    with a mug on it."""
    w, h = 120, 110
    c = Canvas(w, h, 3)
    c.rect(10, 44, 110, 110, OUTLINE[:3])
    c.rect(11.5, 45, 108.5, 108.5, (210, 180, 120))
    for x in (12, 56, 106):
        c.rect(x, 45, x + 3, 108.5, (120, 80, 45))
    c.rect(11.5, 74, 108.5, 77, (120, 80, 45))
    c.polygon([(60, 2), (119, 47), (1, 47)], OUTLINE[:3])
    c.polygon([(60, 5), (115, 45.5), (5, 45.5)], (170, 50, 40))
    for k in range(1, 4):
        y = 5 + k * 10
        half = 55 * (y - 5) / 40.5
        c.line(60 - half, y, 60 + half, y, 1.2, (130, 35, 30), caps=False)
    c.rect(49, 68, 71, 110, OUTLINE[:3])
    c.rect(50.5, 69.5, 69.5, 110, (90, 60, 30))
    c.circle(66, 90, 1.6, (230, 200, 80))
    c.rect(19, 59, 41, 81, OUTLINE[:3])
    c.rect(20.5, 60.5, 39.5, 79.5, (250, 230, 120))
    c.line(30, 60.5, 30, 79.5, 1.2, (120, 80, 45), caps=False)
    c.line(20.5, 70, 39.5, 70, 1.2, (120, 80, 45), caps=False)
    c.line(78, 52, 104, 52, 2, (60, 40, 25), caps=False)
    c.line(82, 52, 82, 58, 1, (60, 40, 25), caps=False)
    c.line(100, 52, 100, 58, 1, (60, 40, 25), caps=False)
    c.rounded(78, 57, 104, 76, 3, OUTLINE[:3])
    c.rounded(79.5, 58.5, 102.5, 74.5, 2, (230, 200, 60))
    motifs.draw(c, "beer", 82, 58, 17)
    return w, h, c.pixel()


HUD_SIZE = 88
GREY = (120, 120, 128, 255)


def hud_button(colour, symbol, symbol_colour):
    """A round button of the head-up display with a symbol on it."""
    n = HUD_SIZE
    disc = shape(n, n, ellipse(n / 2.0, n / 2.0, n / 2.0 - 1, n / 2.0 - 1), colour)
    mark = shape(n, n, symbol, symbol_colour)
    return n, n, layered(n, n, mark, disc)


def arrow():
    """Pointing right, for the boost."""
    n = HUD_SIZE
    return lambda x, y: (24 <= x <= 44 and 36 <= y <= 52) or (44 <= x <= 66 and abs(y - n / 2.0) <= (66 - x))


def cross():
    return lambda x, y: (36 <= x <= 52 and 18 <= y <= 70) or (18 <= x <= 70 and 36 <= y <= 52)


def bar(colour, width=HUD_SIZE, height=10):
    return width, height, shape(width, height, box(0, 0, width, height), colour)


def star():
    def inside(x, y):
        a = math.atan2(y - 16, x - 16)
        r = math.hypot(x - 16, y - 16)
        return r <= 8 + 7 * (0.5 + 0.5 * math.cos(5 * a + math.pi / 2))
    return 32, 32, shape(32, 32, inside, (90, 210, 110, 255))


def skill_badge():
    """The free skill points: an arrow pointing up on a disc of the level badge's violet, so
    that it is not taken for the experience's green star."""
    disc = shape(32, 32, ellipse(16, 16, 15, 15), (120, 80, 170, 255))
    mark = shape(32, 32, lambda x, y: (12 <= x <= 20 and 14 <= y <= 26) or (6 <= y <= 16 and abs(x - 16) <= y - 5),
                 (255, 255, 255, 255))
    return 32, 32, layered(32, 32, mark, disc)


def shield_badge():
    return 40, 40, shape(40, 40, lambda x, y: (y < 22 and 3 <= x < 37) or ellipse(20, 22, 17, 16)(x, y),
                         (120, 80, 170, 255))


def message_panel():
    return 360, 64, shape(360, 64, box(0, 0, 360, 64), (40, 30, 70, 235), (250, 210, 90, 255))


def shadow():
    w, h = 64, 16

    def pixel(x, y):
        d = math.hypot((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0))
        return (0, 0, 0, int(round(110 * max(0.0, 1.0 - d)))) if d < 1.0 else CLEAR
    return w, h, pixel


PICTURES = {
    "rpg/forest/tree.png": tree,
    "rpg/forest/bush.png": bush,
    "rpg/forest/stone.png": stone,
    "rpg/cave/stalagmite.png": stalagmite,
    "rpg/cave/crystal.png": crystal,
    "rpg/cave/rock.png": rock,
    "rpg/items/chest.png": lambda: motifs.icon_picture("chest", 48, 36, pad=0.0),
    "rpg/items/chest_open.png": lambda: motifs.icon_picture("chest_open", 48, 36, pad=0.0),
    "rpg/items/tavern.png": tavern,
    "rpg/items/bottle_health.png": lambda: motifs.icon_picture("bottle_health", 20, 30, pad=0.0),
    "rpg/items/bottle_power.png": lambda: motifs.icon_picture("bottle_power", 20, 30, pad=0.0),
    "rpg/items/bottle_empty.png": lambda: motifs.icon_picture("bottle_empty", 20, 30, pad=0.0),
    "rpg/shadow.png": shadow,
    # the head-up display's buttons (the page "RPGGame"): boost, heal, the two bottles to buy,
    # each with its disabled look, and the cooldown bar
    "rpg/hud/boost.png": lambda: hud_button((250, 190, 40, 255), arrow(), (255, 255, 255, 255)),
    "rpg/hud/boost_disabled.png": lambda: hud_button(GREY, arrow(), (190, 190, 195, 255)),
    "rpg/hud/heal.png": lambda: hud_button((60, 180, 80, 255), cross(), (255, 255, 255, 255)),
    "rpg/hud/heal_disabled.png": lambda: hud_button(GREY, cross(), (190, 190, 195, 255)),
    "rpg/hud/bottle_health.png": lambda: motifs.icon_picture("bottle_health", HUD_SIZE, disc=(200, 50, 60)),
    "rpg/hud/bottle_power.png": lambda: motifs.icon_picture("bottle_power", HUD_SIZE, disc=(50, 90, 210)),
    "rpg/hud/bottle_disabled.png": lambda: motifs.icon_picture("bottle_empty", HUD_SIZE, disc=GREY[:3]),
    "rpg/hud/cooldown_bkg.png": lambda: bar((30, 30, 40, 255)),
    "rpg/hud/cooldown_fill.png": lambda: bar((240, 240, 250, 255)),
    # the head-up display's values (the level's badge, the experience bar) and the floating
    # message's panel with its gold, experience and gem icons
    "rpg/hud/level_badge.png": shield_badge,
    "rpg/hud/exp_bkg.png": lambda: bar((30, 30, 40, 255), 240, 22),
    "rpg/hud/exp_fill.png": lambda: bar((90, 210, 110, 255), 240, 22),
    "rpg/hud/health_bkg.png": lambda: bar((30, 30, 40, 255), 80, 10),
    "rpg/hud/health_fill.png": lambda: bar((220, 50, 60, 255), 80, 10),
    "rpg/hud/icon_money.png": lambda: motifs.icon_picture("gold", 32, pad=0.0),
    "rpg/hud/icon_exp.png": star,
    "rpg/hud/icon_skill.png": skill_badge,
    "rpg/hud/icon_gem.png": lambda: motifs.icon_picture("mana", 32, pad=0.0),
    "rpg/hud/message_panel.png": message_panel,
}

STRIP_WIDTH = 1366
# per level: sky (two colours, banded), hills or wall (a fill under a wavy top edge), ground
# (a top band over a fill); the level files place the strips (tools/gamedata/make_rpg_data.py)
STRIP_COLOURS = {
    "forest": {"sky": ((120, 180, 235, 255), (150, 200, 240, 255)),
               "hills": (60, 135, 70, 255), "ground": ((70, 155, 60, 255), (125, 90, 55, 255))},
    "cave": {"sky": ((40, 30, 55, 255), (55, 45, 75, 255)),
             "hills": (95, 80, 110, 255), "ground": ((120, 110, 95, 255), (80, 70, 65, 255))},
}


def wave(x, waves, amplitude, base):
    """A top edge that repeats exactly across the strip's width."""
    return base + amplitude * math.sin(2 * math.pi * waves * x / STRIP_WIDTH)


def strip_sky(level):
    far, near = STRIP_COLOURS[level]["sky"]
    def pixel(x, y):
        return far if y < 150 else near
    return STRIP_WIDTH, 380, pixel


def strip_hills(level):
    fill = STRIP_COLOURS[level]["hills"]
    waves, amplitude = (3, 50) if level == "forest" else (7, 30)
    def pixel(x, y):
        top = wave(x, waves, amplitude, 90)
        if y < top:
            return CLEAR
        return OUTLINE if y < top + 3 else fill
    return STRIP_WIDTH, 260, pixel


def strip_ground(level):
    band, fill = STRIP_COLOURS[level]["ground"]
    def pixel(x, y):
        top = wave(x, 11, 6, 24)
        return band if y < top else fill
    return STRIP_WIDTH, 288, pixel


for _level in STRIP_COLOURS:
    for _name, _make in (("sky", strip_sky), ("hills", strip_hills), ("ground", strip_ground)):
        PICTURES["rpg/%s/strip_%s.png" % (_level, _name)] = (lambda m, l: lambda: m(l))(_make, _level)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "resolution", "1366x768")
    for name, make in PICTURES.items():
        w, h, pixel = make()
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, pixel))


if __name__ == "__main__":
    main()
