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
    "rpg/shop/icon_power.png": lambda: disc(36, (80, 140, 240, 255), (30, 70, 170, 255)),
    "rpg/shop/icon_health.png": lambda: disc(36, (220, 60, 60, 255), (140, 20, 20, 255)),
    "rpg/shop/icon_attack.png": lambda: disc(36, (230, 150, 40, 255), (150, 80, 10, 255),
                                             lambda x, y: abs(x - y) <= 2 and 8 <= x <= 28),
    "rpg/shop/icon_defence.png": lambda: disc(36, (140, 150, 170, 255), (80, 90, 110, 255),
                                              lambda x, y: abs(x - 17.5) <= 8 and 9 <= y <= 26),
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
