#!/usr/bin/env python3
"""The free bonuses of the mana bank ("BonusList" on the page "ShopMoney"): their icons and the
list's layout block, which tools/art/make_shop_art.py places on the bank page.

    tools/art/make_bonus_list_art.py [REPOSITORY_ROOT]

Pictures (flat shapes, standard library only) go to data/resolution/1366x768/shop_money/: one
icon per bonus kind (named by the list's "ICON_" properties), the icon fallback
"sign_viewads.png", the icon-box fallback "energy_slot_free.png" and the slot card. The colours
differ enough for a pixel probe to tell the icons apart (ICON_COLOURS).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

CLEAR = (0, 0, 0, 0)
RIM = (245, 245, 245, 255)
ICON_COLOURS = {
    "bonus_gift": (240, 80, 120, 255),
    "bonus_present": (250, 190, 60, 255),
    "bonus_like": (60, 110, 220, 255),
    "bonus_follow": (80, 190, 240, 255),
    "bonus_install": (90, 200, 110, 255),
    "bonus_subscribe": (200, 120, 230, 255),
    "sign_viewads": (150, 150, 170, 255),
    "energy_slot_free": (110, 120, 140, 255),
}
SLOT = (44, 58, 92, 255)
SLOT_EDGE = (180, 200, 120, 255)
STUB = (70, 70, 90, 255)

# the icon property of each kind: ICON_<name> -> picture
ICONS = [
    ("GIFT", "bonus_gift"), ("PRESENT", "bonus_present"), ("FACEBOOK", "bonus_like"),
    ("TWITTER", "bonus_follow"), ("VIEWOFFERS", "bonus_install"), ("SUBSCRIBE", "bonus_subscribe"),
]
SLOTS = 4
SLOT_HEIGHT = 100


def badge(size, colour, kind):
    """A round badge with a small mark: a cross for the gifts, a ring otherwise."""
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = math.hypot(dx, dy)
        if d > r:
            return CLEAR
        if d > r - 3:
            return RIM
        if kind == "cross" and (abs(dx) < 4 or abs(dy) < 4):
            return RIM
        if kind == "ring" and r * 0.35 < d < r * 0.5:
            return RIM
        return colour
    return pixel


def pictures(root):
    folder = os.path.join(root, "data", "resolution", "1366x768", "shop_money")
    os.makedirs(folder, exist_ok=True)
    for name, colour in ICON_COLOURS.items():
        kind = "cross" if name in ("bonus_gift", "bonus_present") else "ring"
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(64, 64, badge(64, colour, kind)))
    with open(os.path.join(folder, "slot.png"), "wb") as out:
        out.write(png(96, 48, framed(96, 48, SLOT, SLOT_EDGE, 2)))
    with open(os.path.join(folder, "stub.png"), "wb") as out:
        out.write(png(64, 64, framed(64, 64, STUB, RIM, 2)))


def slot(index, width):
    button_x = width - 124
    return f"""
            <Widget name="free{index}" x="0" y="{index * (SLOT_HEIGHT + 8)}" width="{width}" height="{SLOT_HEIGHT}">
                <ImageScale9 name="card" width="{width}" height="{SLOT_HEIGHT}" image="shop_money/slot.png"/>
                <Image name="free_icon" x="8" y="18" width="64" height="64"/>
                <Text name="desc" x="80" y="6" width="{width - 88}" height="44" font="regular_18" color="fff0e6c8" align="W"/>
                <BonusPackWidget name="box" x="80" y="56" width="{button_x - 88}" height="36">
                    <Widget name="small" width="{button_x - 88}" height="36">
                        <Image name="img_abox" x="0" y="2" width="32" height="32"/>
                        <Text name="mana" x="36" width="{button_x - 124}" height="36" font="bold_18" color="ffffd060" align="W" no_format="1"/>
                        <CommodityWidget name="bonus" x="36" width="{button_x - 124}" height="36">
                            <Image name="img" width="32" height="32"/>
                            <Text name="amount" x="36" width="60" height="36" font="bold_18" color="ffffd060" align="W" no_format="1"/>
                        </CommodityWidget>
                    </Widget>
                    <Widget name="big" width="{button_x - 88}" height="36" visible="0">
                        <Image name="img_abox" x="0" y="2" width="32" height="32"/>
                        <Text name="mana" x="36" width="80" height="36" font="bold_18" color="ffffd060" align="W" no_format="1"/>
                        <CommodityWidget name="bonus1" x="36" width="80" height="36">
                            <Image name="img" width="32" height="32"/>
                            <Text name="amount" x="34" width="46" height="36" font="bold_18" color="ffffd060" align="W" no_format="1"/>
                        </CommodityWidget>
                        <CommodityWidget name="bonus2" x="120" width="80" height="36">
                            <Image name="img" width="32" height="32"/>
                            <Text name="amount" x="34" width="46" height="36" font="bold_18" color="ffffd060" align="W" no_format="1"/>
                        </CommodityWidget>
                    </Widget>
                </BonusPackWidget>
                <Button name="btn" x="{button_x}" y="52" width="116" height="40" image="/shop/buy.png" pressed="/shop/buy_pressed.png">
                    <Text name="price" width="116" height="40" font="regular_18" color="ffffffff" align="C"/>
                </Button>
            </Widget>"""


def bonus_list(x, y, width, bottom):
    """The layout block of the list: a title, the scrolled container "bonus_slots" with SLOTS
    slots and the stub shown when nothing is offered. The list ends at `bottom` (above the
    page's Back): slots that do not fit are scrolled to (drag or wheel), never drawn under the
    button."""
    icons = "".join(f"""
            <Property key="ICON_{key}">shop_money/{picture}.png</Property>""" for key, picture in ICONS)
    slots = "".join(slot(i, width) for i in range(SLOTS))
    height = min(SLOTS * (SLOT_HEIGHT + 8), bottom - (y + 44))
    return f"""
    <Text name="bonus_title" x="{x}" y="{y}" width="{width}" height="36" font="bold_24" color="fff0e6c8" align="C" text="SHOP_BONUS_TITLE"/>
    <ScrollView name="bonus_slots" x="{x}" y="{y + 44}" width="{width}" height="{height}" scroll="ver" clip="1">
            <Image name="stub_image" x="{(width - 64) // 2}" y="20" width="64" height="64" image="shop_money/stub.png" visible="0"/>{slots}
    </ScrollView>
    <BonusList name="bonus_list" container="bonus_slots" width="0" height="0">
        <Properties>{icons}
        </Properties>
    </BonusList>"""


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures(root)


if __name__ == "__main__":
    main()
