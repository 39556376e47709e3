#!/usr/bin/env python3
"""Writes the pictures of the mini game's shop and inventory screens: the item cards'
backgrounds per state (sale, purchased, dressed, disabled) with their masks, the card's
buttons (buy, dress, disabled), the currency and bonus icons, the group filter buttons (plain
and active), the inventory rows' "+" buttons, and one shop icon per catalogue item under
"rpg/shop/icons/<group>/<id>.png" drawn after the item's attachment colours. Our own
flat-coloured demo art; the currencies are the gold and mana icons (motifs.py).

    tools/art/make_rpg_shop_art.py [REPOSITORY_ROOT]

Output: data/resolution/1366x768/rpg/shop/*.png and rpg/shop/icons/*/*.png.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import png, rounded  # noqa: E402

CLEAR = (0, 0, 0, 0)

# group -> item id -> main colour (the skeleton attachments' colours)
ITEMS = {
    "sword": {"sword_wood": (170, 120, 60), "sword_iron": (200, 200, 215)},
    "shield": {"shield_wood": (150, 100, 50), "shield_iron": (150, 155, 170)},
    "helmet": {"helmet_cap": (60, 120, 60), "helmet_iron": (160, 165, 180)},
    "armor": {"armor_cloth": (120, 90, 160), "armor_iron": (130, 135, 150)},
}


def disc(n, fill, rim, mark=None):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        if d > n / 2.0 - 0.5:
            return CLEAR
        if d > n / 2.0 - 3:
            return rim
        if mark and mark(x, y):
            return (255, 255, 255, 255)
        return fill
    return n, n, pixel


def inside_polygon(u, v, points):
    """Whether (u, v) lies inside the polygon (even-odd rule)."""
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        (ui, vi), (uj, vj) = points[i], points[j]
        if (vi > v) != (vj > v) and u < (uj - ui) * (v - vi) / (vj - vi) + ui:
            inside = not inside
        j = i
    return inside


# unit-square shapes (0..1, y down) of the bonus parameters
BOLT = [(0.60, 0.04), (0.22, 0.56), (0.47, 0.56), (0.36, 0.96), (0.80, 0.40), (0.54, 0.40), (0.70, 0.04)]
SHIELD = [(0.16, 0.10), (0.50, 0.02), (0.84, 0.10), (0.84, 0.46), (0.74, 0.70), (0.50, 0.96),
          (0.26, 0.70), (0.16, 0.46)]


def bonus_shape(kind, u, v):
    """0 outside, 1 the shape's body, 2 its detail (drawn lighter)."""
    if kind == "power":
        return 1 if inside_polygon(u, v, BOLT) else 0
    if kind == "health":
        # two lobes and a point
        if math.hypot(u - 0.31, v - 0.34) <= 0.21 or math.hypot(u - 0.69, v - 0.34) <= 0.21:
            return 2 if math.hypot(u - 0.30, v - 0.30) <= 0.07 else 1
        return 1 if 0.34 <= v <= 0.92 and abs(u - 0.5) <= 0.47 * (0.92 - v) / 0.58 + 0.0 else 0
    if kind == "attack":
        # a blade, its cross guard and the grip, pointing up-right
        a, b = (u - v) / math.sqrt(2), (u + v - 1.0) / math.sqrt(2)   # along, across the blade
        t = -b
        if -0.30 <= t <= 0.62 and abs(a) <= 0.075 * min(1.0, (0.66 - t) / 0.12):
            return 2 if abs(a) <= 0.02 else 1
        if -0.38 <= t <= -0.30 and abs(a) <= 0.24:
            return 1
        if -0.62 <= t < -0.38 and abs(a) <= 0.05:
            return 1
        return 1 if math.hypot(a, t + 0.66) <= 0.07 else 0
    # defence: a shield with a light band down its middle
    if inside_polygon(u, v, SHIELD):
        return 2 if abs(u - 0.5) <= 0.07 and v >= 0.10 else 1
    return 0


BONUS_COLOURS = {
    "power": ((70, 150, 250), (245, 230, 90)),
    "health": ((225, 45, 60), (255, 190, 195)),
    "attack": ((200, 205, 220), (255, 255, 255)),
    "defence": ((150, 95, 45), (225, 185, 90)),
}


def bonus_icon(kind, n=36):
    """A 36 x 36 icon of a bonus parameter: its shape with a dark outline on clear ground,
    smoothed by 4 x 4 samples per pixel."""
    body, detail = BONUS_COLOURS[kind]
    outline = (30, 24, 20)
    if kind == "power":
        body, detail = detail, detail
    samples = 4
    def sample(u, v):
        inner = bonus_shape(kind, u, v)
        if inner:
            return detail if inner == 2 else body
        # the outline: any shape point within 1.5 pixels
        r = 1.5 / n
        for du, dv in ((r, 0), (-r, 0), (0, r), (0, -r), (r * 0.7, r * 0.7), (-r * 0.7, r * 0.7),
                       (r * 0.7, -r * 0.7), (-r * 0.7, -r * 0.7)):
            if bonus_shape(kind, u + du, v + dv):
                return outline
        return None
    def pixel(x, y):
        rgb, count = [0, 0, 0], 0
        for i in range(samples):
            for j in range(samples):
                c = sample((x + (i + 0.5) / samples) / n, (y + (j + 0.5) / samples) / n)
                if c:
                    count += 1
                    for k in range(3):
                        rgb[k] += c[k]
        if not count:
            return CLEAR
        return (rgb[0] // count, rgb[1] // count, rgb[2] // count, 255 * count // (samples * samples))
    return n, n, pixel


def plus_button(fill):
    n = 48
    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        if d > n / 2.0 - 1:
            return CLEAR
        if (abs(x + 0.5 - n / 2.0) <= 4 and 10 <= y < 38) or (abs(y + 0.5 - n / 2.0) <= 4 and 10 <= x < 38):
            return (255, 255, 255, 255)
        return fill
    return n, n, pixel


def item_icon(group, colour):
    """A 96 x 96 icon: the item's shape in its colour on a soft round backdrop."""
    n = 96
    c = colour + (255,)
    dark = tuple(max(0, v - 60) for v in colour) + (255,)
    def shape(x, y):
        u, v = x + 0.5 - n / 2.0, y + 0.5 - n / 2.0
        if group == "sword":
            if abs(u) <= 6 and -36 <= v <= 10:
                return c
            if abs(u) <= 16 and 10 < v <= 16:
                return dark
            if abs(u) <= 4 and 16 < v <= 34:
                return dark
            return None
        if group == "shield":
            if abs(u) <= 26 and -30 <= v <= 10:
                return c if abs(u) < 22 and v > -26 else dark
            if v > 10 and abs(u) <= 26 - (v - 10) * 1.3:
                return c
            return None
        if group == "helmet":
            if v <= 8 and math.hypot(u, v - 8) <= 30:
                return c if math.hypot(u, v - 8) < 26 else dark
            if 8 < v <= 16 and abs(u) <= 34:
                return dark
            return None
        # armour: a tunic
        if -28 <= v <= 30 and abs(u) <= 22:
            return c if not (abs(u) < 8 and v < -18) else None
        if -28 <= v <= -8 and abs(u) <= 36:
            return dark
        return None
    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        if d > n / 2.0 - 1:
            return CLEAR
        s = shape(x, y)
        return s if s else (235, 225, 200, 255)
    return n, n, pixel


PICTURES = {
    # card backgrounds: sale (warm), purchased (green), dressed (gold), disabled (grey)
    "rpg/shop/place_sale.png": lambda: rounded(300, 420, 18, (70, 52, 40, 255), (200, 160, 90, 255), 4),
    "rpg/shop/place_purchased.png": lambda: rounded(300, 420, 18, (40, 70, 48, 255), (110, 190, 120, 255), 4),
    "rpg/shop/place_dressed.png": lambda: rounded(300, 420, 18, (80, 70, 30, 255), (250, 215, 90, 255), 6),
    "rpg/shop/place_disabled.png": lambda: rounded(300, 420, 18, (60, 60, 64, 255), (120, 120, 128, 255), 4),
    "rpg/shop/mask_sale.png": lambda: rounded(300, 420, 18, (0, 0, 0, 0)),
    "rpg/shop/mask_disabled.png": lambda: rounded(300, 420, 18, (20, 20, 24, 110)),
    "rpg/shop/button_buy.png": lambda: rounded(200, 64, 16, (60, 150, 70, 255), (30, 90, 40, 255), 3),
    "rpg/shop/button_dress.png": lambda: rounded(200, 64, 16, (60, 110, 190, 255), (30, 60, 120, 255), 3),
    "rpg/shop/button_disabled.png": lambda: rounded(200, 64, 16, (110, 110, 116, 255), (70, 70, 76, 255), 3),
    "rpg/shop/button_shadow.png": lambda: rounded(208, 72, 18, (0, 0, 0, 90)),
    "rpg/shop/currency_gold.png": lambda: motifs.icon_picture("gold", 32, pad=0.0),
    "rpg/shop/currency_stone.png": lambda: motifs.icon_picture("mana", 32, pad=0.0),
    # the bonus parameters, one shape each: power a lightning bolt, health a heart, attack a
    # sword, defence a shield
    "rpg/shop/icon_power.png": lambda: bonus_icon("power"),
    "rpg/shop/icon_health.png": lambda: bonus_icon("health"),
    "rpg/shop/icon_attack.png": lambda: bonus_icon("attack"),
    "rpg/shop/icon_defence.png": lambda: bonus_icon("defence"),
    "rpg/shop/filter.png": lambda: rounded(180, 70, 16, (70, 60, 50, 255), (160, 130, 90, 255), 3),
    "rpg/shop/filter_active.png": lambda: rounded(180, 70, 16, (200, 150, 60, 255), (250, 220, 140, 255), 4),
    "rpg/shop/plus.png": lambda: plus_button((60, 150, 70, 255)),
    "rpg/shop/plus_disabled.png": lambda: plus_button((110, 110, 116, 255)),
    "rpg/shop/panel.png": lambda: rounded(520, 420, 20, (40, 34, 30, 235), (160, 130, 90, 255), 4),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    base = os.path.join(root, "data", "resolution", "1366x768")
    pictures = dict(PICTURES)
    for group, items in ITEMS.items():
        for item_id, colour in items.items():
            pictures["rpg/shop/icons/%s/%s.png" % (group, item_id)] = (lambda g=group, c=colour: item_icon(g, c))
    for name, make in sorted(pictures.items()):
        path = os.path.join(base, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h, pixel = make()
        with open(path, "wb") as out:
            out.write(png(w, h, pixel))


if __name__ == "__main__":
    main()
