#!/usr/bin/env python3
"""Writes the pictures and boxes of the shop's entries in the three window shapes.

    tools/art/make_shop_entries_art.py [REPOSITORY_ROOT]

Pictures (flat shapes, PNG made with the standard library only) go to
data/resolution/1366x768/shop/, which the other resolutions fall back to: the three mana bags
of the action box (named by data/inapp.xml), the crossing line of an old price, the bought
mark and the discount plate of a shop item.

Boxes go to data/aspect/<shape>/message_box/: "message_box_action_bank.xml" (a commodity for
mana at a percentage off: its icon with the amount, the price, the discounted price and the
percentage) and "message_box_action_shop.xml" (a product for real money: its bag, its mana,
two bonus slots, the crossed-out old price and the real price). Both answer with "left" (buy)
and "right" (no).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

SHAPES = {"1366x768": (1366, 768), "1024x768": (1024, 768), "768x1366": (768, 1366)}
INK = "ff3a2a1a"
RED = "ffc02030"
SHADOW = "60000000"
WHITE = "ffffffff"
BAG = (170, 120, 60, 255)
BAG_DARK = (120, 80, 40, 255)
CORD = (240, 210, 90, 255)
LINE = (200, 30, 40, 255)
OWNED = (60, 170, 80, 255)
PLATE = (230, 50, 60, 255)
CLEAR = (0, 0, 0, 0)


def bag(size, fill_level):
    """A sack tied with a golden cord; fill_level (0..1) makes it rounder."""
    cx = size / 2.0
    body_top = size * (0.35 - 0.1 * fill_level)
    radius = size * (0.32 + 0.12 * fill_level)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        neck = abs(px - cx) < size * 0.1 and size * 0.12 <= py < body_top + size * 0.05
        cord = abs(py - (body_top + size * 0.02)) < size * 0.035 and abs(px - cx) < size * 0.16
        body = math.hypot(px - cx, (py - (size - radius - 2)) * 1.1) < radius
        if cord:
            return CORD
        if body or neck:
            shade = (px - cx) > radius * 0.45
            return BAG_DARK if shade else BAG
        return CLEAR
    return pixel


def line(width, height):
    def pixel(x, y):
        return LINE if abs(y - height / 2.0 + 0.5) < 1.6 else CLEAR
    return pixel


def tick(size):
    def pixel(x, y):
        u, v = x / size, y / size
        on = (abs(v - (0.55 + (u - 0.2))) < 0.09 and 0.2 <= u <= 0.42) or \
             (abs(v - (0.77 - (u - 0.42) * 1.3)) < 0.09 and 0.42 <= u <= 0.85)
        return OWNED if on else CLEAR
    return pixel


def plate(width, height):
    def pixel(x, y):
        edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
        return (255, 240, 240, 255) if edge else PLATE
    return pixel


PICTURES = {
    "bag_small.png": (96, 96, bag(96, 0.0)),
    "bag_medium.png": (96, 96, bag(96, 0.5)),
    "bag_large.png": (96, 96, bag(96, 1.0)),
    "cross_line.png": (64, 8, line(64, 8)),
    "bought.png": (48, 48, tick(48)),
    "discount_plate.png": (64, 32, plate(64, 32)),
}


def origin(shape, width, height):
    screen_w, screen_h = SHAPES[shape]
    return (screen_w - width) // 2, (screen_h - height) // 2


def answer_buttons(width, height):
    y = height - 84
    return f"""
    <Button name="left" x="{width // 2 - 250}" y="{y}" width="220" height="60" image="button_yes.png" pressed="button_yes_pressed.png">
        <Text name="left_text" width="220" height="60" font="bold_18" color="{WHITE}" align="C" text="SHOP_SCR_BUY"/>
    </Button>
    <Button name="right" x="{width // 2 + 30}" y="{y}" width="220" height="60" image="button_no.png" pressed="button_no_pressed.png">
        <Text name="right_text" width="220" height="60" font="bold_18" color="{WHITE}" align="C" text="BUTTON_CANCEL"/>
    </Button>
    <Button name="close" x="{width - 48}" y="8" width="40" height="40" image="close.png"/>"""


def shadowed(name, x, y, w, h, font, colour, align="W"):
    return (f'<Text name="{name}_shadow" x="{x + 2}" y="{y + 2}" width="{w}" height="{h}" font="{font}" '
            f'color="{SHADOW}" align="{align}" no_format="1"/>\n'
            f'    <Text name="{name}" x="{x}" y="{y}" width="{w}" height="{h}" font="{font}" color="{colour}" '
            f'align="{align}" no_format="1"/>')


def bank_box(shape):
    width, height = (640, 380) if shape != "768x1366" else (600, 400)
    x, y = origin(shape, width, height)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The bank action, written by tools/art/make_shop_entries_art.py: a commodity for mana at a
     percentage off. The action notification fills "icon" (with "qty"), "price", "discount" and
     "discount_percent" (each with its shadow); "left" buys, "right" and the cross close. -->
<Dialog x="{x}" y="{y}" width="{width}" height="{height}" animate="EfxAlpha">
    <Properties>
        <Property key="sfx_dlg_appear">dlg_appear</Property>
        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>
    </Properties>
    <Image name="panel" image="panel.png" width="{width}" height="{height}" z="0"/>
    <Text name="title" x="40" y="24" width="{width - 80}" height="44" font="title_32" color="{INK}" align="C" text="ACTION_BANK_TITLE"/>
    <Widget name="icon" x="50" y="90" width="128" height="128">
        <Text name="qty" x="60" y="92" width="68" height="36" font="bold_24" color="{INK}" align="E" no_format="1" z="150"/>
    </Widget>
    <Text name="price_caption" x="210" y="90" width="{width - 250}" height="30" font="regular_18" color="{INK}" align="W" text="ACTION_BANK_PRICE"/>
    <Text name="price" x="210" y="122" width="120" height="40" font="bold_24" color="{INK}" align="W" no_format="1"/>
    <Image name="price_line" x="206" y="138" width="90" height="8" image="/shop/cross_line.png"/>
    <Image name="mana_icon" x="340" y="170" width="40" height="40" image="/shop/mana.png"/>
    {shadowed("discount", 390, 164, 150, 52, "title_48", RED)}
    <Image name="percent_plate" x="{width - 150}" y="96" width="110" height="50" image="/shop/discount_plate.png"/>
    {shadowed("discount_percent", width - 150, 96, 110, 50, "bold_24", WHITE, "C")}{answer_buttons(width, height)}
</Dialog>
"""


def shop_box(shape):
    width, height = (640, 420) if shape != "768x1366" else (600, 460)
    x, y = origin(shape, width, height)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The shop action, written by tools/art/make_shop_entries_art.py: a product for real money.
     The action notification fills "bag", "mana", the bonus slots "slot_0" and "slot_1" (each
     with its own "qty"), "old_price" with its "line", and "new_price" (with its shadow);
     "left" buys, "right" and the cross close. -->
<Dialog x="{x}" y="{y}" width="{width}" height="{height}" animate="EfxAlpha">
    <Properties>
        <Property key="sfx_dlg_appear">dlg_appear</Property>
        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>
    </Properties>
    <Image name="panel" image="panel.png" width="{width}" height="{height}" z="0"/>
    <Text name="title" x="40" y="24" width="{width - 80}" height="44" font="title_32" color="{INK}" align="C" text="ACTION_SHOP_TITLE"/>
    <Widget name="bag" x="40" y="84" width="128" height="128"/>
    <Image name="mana_icon" x="190" y="96" width="40" height="40" image="/shop/mana.png"/>
    <Text name="mana" x="240" y="90" width="160" height="52" font="title_48" color="{INK}" align="W" no_format="1"/>
    <Text name="bonus_caption" x="190" y="150" width="220" height="30" font="regular_18" color="{INK}" align="W" text="ACTION_SHOP_BONUS"/>
    <Widget name="slot_0" x="190" y="184" width="64" height="64">
        <Text name="qty" x="30" y="40" width="34" height="24" font="bold_18" color="{INK}" align="E" no_format="1" z="150"/>
    </Widget>
    <Widget name="slot_1" x="270" y="184" width="64" height="64">
        <Text name="qty" x="30" y="40" width="34" height="24" font="bold_18" color="{INK}" align="E" no_format="1" z="150"/>
    </Widget>
    <Text name="old_price" x="{width - 200}" y="96" width="160" height="40" font="bold_24" color="{INK}" align="C" no_format="1"/>
    <Image name="line" x="{width - 170}" y="112" width="100" height="8" image="/shop/cross_line.png"/>
    {shadowed("new_price", width - 200, 150, 160, 56, "title_48", RED, "C")}{answer_buttons(width, height)}
</Dialog>
"""


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures = os.path.join(root, "data", "resolution", "1366x768", "shop")
    os.makedirs(pictures, exist_ok=True)
    for name, (w, h, pixel) in sorted(PICTURES.items()):
        with open(os.path.join(pictures, name), "wb") as out:
            out.write(png(w, h, pixel))
    for shape in SHAPES:
        folder = os.path.join(root, "data", "aspect", shape, "message_box")
        os.makedirs(folder, exist_ok=True)
        for name, text in (("message_box_action_bank.xml", bank_box(shape)),
                           ("message_box_action_shop.xml", shop_box(shape))):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)


if __name__ == "__main__":
    main()
