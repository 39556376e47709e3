#!/usr/bin/env python3
"""Writes the boxes of the timed offers and their pictures.

Pictures go to data/resolution/1366x768/message_box/ (the other resolutions fall back to it):
"offer_tape_blue.png" and "offer_tape_red.png", the bands of the super-sale box's two stages.
The boxes go to data/aspect/<shape>/message_box/, centred for each window shape:
- "message_box_inapp_bonus2.xml": the double-bonus box ("old_price", "new_price" over
  "new_price_shadow", "sale"; "middle" leads to the bank, "close" closes);
- "message_box_supersale.xml": the super-sale box ("bluetape"/"content_blue" in the first stage,
  "redtape"/"content_red" in the second, "text_name", "mana_old", "mana_new", "text_info",
  "time", the buttons "ok_button" and "close_button" with "text_close_button");
- "message_box_inapp_bonus.xml": the in-app bonus box, eight hidden panels "000" to "111" (dotted,
  gray, mana) with "mana_amount" over "mana_amount_shadow", "gray_time" and "dotted_time".
The colours differ enough for a pixel probe: the blue band is BLUE_TAPE, the red band RED_TAPE."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402

BLUE_TAPE = (40, 90, 200, 255)
RED_TAPE = (200, 40, 50, 255)
RIM = (245, 245, 245, 255)
SHAPES = {"1366x768": (1366, 768), "1024x768": (1024, 768), "768x1366": (768, 1366)}
INK = "ff3a2a1a"
WHITE = "ffffffff"


def write(folder, name, width, height, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def pictures(root):
    folder = os.path.join(root, "data", "resolution", "1366x768", "message_box")
    os.makedirs(folder, exist_ok=True)
    write(folder, "offer_tape_blue.png", 64, 32, framed(64, 32, BLUE_TAPE, RIM, 2))
    write(folder, "offer_tape_red.png", 64, 32, framed(64, 32, RED_TAPE, RIM, 2))


def origin(shape, width, height):
    screen_w, screen_h = SHAPES[shape]
    return (screen_w - width) // 2, (screen_h - height) // 2


def double_bonus_box(shape):
    # in a portrait window the box is drawn at little more than half its size: the units under
    # the amounts take the portrait pages' reading size (18 units, 10 pixels in 432x768) on up
    # to two lines, and the rows under them move down by the room that takes
    portrait = SHAPES[shape][1] > SHAPES[shape][0]
    unit_font, unit_h, d = ("regular_18", 50, 14) if portrait else ("regular_14", 36, 0)
    height = 360 + d
    x, y = origin(shape, 640, height)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The double-bonus box, written by tools/art/make_offer_boxes.py: a product's usual mana and,
     during its mana-x2 offer, the doubled mana, each with its unit under it, and the price of
     the pack ("price_row", shown once the box knows it); "middle" leads to the bank. -->
<Dialog x="{x}" y="{y}" width="640" height="{height}" animate="EfxAlpha">
    <Image name="panel" image="panel.png" width="640" height="{height}" z="0"/>
    <Text name="title" x="40" y="20" width="560" height="44" font="title_32" color="{INK}" align="C" text="MESSAGEBOX_X2_TITLE"/>
    <Image name="mana_icon" x="50" y="86" width="64" height="64" image="/shop/mana.png"/>
    <Text name="old_price" x="124" y="80" width="170" height="44" font="bold_24" color="ff7a6a5a" align="W" text="MESSAGEBOX_X2_USUAL"/>
    <Text name="old_unit" x="124" y="124" width="180" height="{unit_h}" font="{unit_font}" color="ff7a6a5a" align="NW" text="MESSAGEBOX_X2_USUAL_UNIT"/>
    <Text name="new_price_shadow" x="322" y="74" width="270" height="56" font="title_48" color="ff101830" align="W" text="MESSAGEBOX_X2_DOUBLE"/>
    <Text name="new_price" x="320" y="72" width="270" height="56" font="title_48" color="ff4a90fa" align="W" text="MESSAGEBOX_X2_DOUBLE"/>
    <Text name="new_unit" x="320" y="128" width="280" height="{unit_h}" font="{unit_font}" color="{INK}" align="NW" text="MESSAGEBOX_X2_DOUBLE_UNIT"/>
    <Widget name="price_row" x="40" y="{168 + d}" width="560" height="36" visible="0">
        <Text name="price_caption" x="0" y="0" width="330" height="36" font="regular_18" color="{INK}" align="E" text="MESSAGEBOX_X2_PRICE"/>
        <Text name="price" x="340" y="0" width="220" height="36" font="bold_24" color="ff2a6a2a" align="W" no_format="1"/>
    </Widget>
    <Text name="sale" x="40" y="{210 + d}" width="560" height="44" font="bold_24" color="ffc02030" align="C" text="MESSAGEBOX_X2_SALE"/>
    <Button name="middle" x="210" y="{270 + d}" width="220" height="64" image="button_ok.png" pressed="button_ok_pressed.png">
        <Text name="middle_caption" width="220" height="64" font="bold_18" color="{WHITE}" align="C" text="MESSAGEBOX_X2_TO_BANK"/>
    </Button>
    <Button name="close" x="592" y="8" width="40" height="40" image="close.png"/>
</Dialog>
"""


def super_sale_box(shape):
    x, y = origin(shape, 640, 400)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The super-sale box, written by tools/art/make_offer_boxes.py: the blue first stage offers
     the product with its bonus, the red second stage asks once more after a "no". -->
<Dialog x="{x}" y="{y}" width="640" height="400" animate="EfxAlpha">
    <Image name="panel" image="panel.png" width="640" height="400" z="0"/>
    <Image name="bluetape" x="20" y="18" width="600" height="60" image="offer_tape_blue.png"/>
    <Image name="redtape" x="20" y="18" width="600" height="60" image="offer_tape_red.png" visible="0"/>
    <Text name="text_name" x="40" y="26" width="560" height="44" font="title_32" color="{WHITE}" align="C"/>
    <Widget name="content_blue" x="0" y="90" width="640" height="170">
        <Image name="mana_icon" x="60" y="10" width="64" height="64" image="/shop/mana.png"/>
        <Text name="mana_old" x="130" y="10" width="150" height="64" font="bold_24" color="ff7a6a5a" align="W"/>
        <Text name="mana_new" x="320" y="10" width="260" height="64" font="title_48" color="ff2050c0" align="W"/>
        <Text name="text_info" x="40" y="90" width="560" height="70" font="regular_18" color="{INK}" align="C"/>
    </Widget>
    <Widget name="content_red" x="0" y="90" width="640" height="170" visible="0">
        <Text name="red_info" x="40" y="30" width="560" height="100" font="bold_24" color="ffb02020" align="C" text="MESSAGEBOX_MINP_INFO_2"/>
    </Widget>
    <Text name="time" x="40" y="262" width="560" height="32" font="regular_24" color="{INK}" align="C"/>
    <Button name="ok_button" x="60" y="310" width="240" height="64" image="button_yes.png" pressed="button_yes_pressed.png">
        <Text name="text_ok_button" width="240" height="64" font="bold_18" color="{WHITE}" align="C" text="MESSAGEBOX_MINP_BUY"/>
    </Button>
    <Button name="close_button" x="340" y="310" width="240" height="64" image="button_no.png" pressed="button_no_pressed.png">
        <Text name="text_close_button" width="240" height="64" font="bold_18" color="{WHITE}" align="C"/>
    </Button>
</Dialog>
"""


def bonus_panel(digits):
    dotted, gray, mana = (c == "1" for c in digits)
    rows = []
    top = 0
    if mana:
        rows.append(f"""        <Image name="mana_icon" x="0" y="{top}" width="48" height="48" image="/shop/mana.png"/>
        <Text name="mana_amount_shadow" x="62" y="{top + 2}" width="200" height="48" font="title_32" color="ff101830" align="W"/>
        <Text name="mana_amount" x="60" y="{top}" width="200" height="48" font="title_32" color="ff4a90fa" align="W"/>""")
        top += 56
    if gray:
        rows.append(f"""        <Image name="gray_icon" x="0" y="{top}" width="48" height="48" image="/shop/gray.png"/>
        <Text name="gray_time" x="60" y="{top}" width="200" height="48" font="bold_24" color="{INK}" align="W"/>""")
        top += 56
    if dotted:
        rows.append(f"""        <Image name="dotted_icon" x="0" y="{top}" width="48" height="48" image="/shop/dotted.png"/>
        <Text name="dotted_time" x="60" y="{top}" width="200" height="48" font="bold_24" color="{INK}" align="W"/>""")
    body = "\n".join(rows)
    return f"""    <Widget name="{digits}" x="200" y="90" width="260" height="168" visible="0">
{body}
    </Widget>""" if body else f"""    <Widget name="{digits}" x="200" y="90" width="260" height="168" visible="0"/>"""


def in_app_bonus_box(shape):
    x, y = origin(shape, 640, 360)
    panels = "\n".join(bonus_panel(format(i, "03b")) for i in range(8))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The in-app bonus box, written by tools/art/make_offer_boxes.py: the panel named by the
     bonus (dotted, gray, mana: 1 when present) shows; "middle" leads to the bank. -->
<Dialog x="{x}" y="{y}" width="640" height="360" animate="EfxAlpha">
    <Image name="panel" image="panel.png" width="640" height="360" z="0"/>
    <Text name="title" x="40" y="24" width="560" height="44" font="title_32" color="{INK}" align="C" text="MESSAGEBOX_INAPP_BONUS_TITLE"/>
{panels}
    <Button name="middle" x="210" y="270" width="220" height="64" image="button_ok.png" pressed="button_ok_pressed.png">
        <Text name="middle_caption" width="220" height="64" font="bold_18" color="{WHITE}" align="C" text="MESSAGEBOX_INAPP_BONUS_TO_BANK"/>
    </Button>
    <Button name="close" x="592" y="8" width="40" height="40" image="close.png"/>
</Dialog>
"""


def boxes(root):
    for shape in SHAPES:
        folder = os.path.join(root, "data", "aspect", shape, "message_box")
        os.makedirs(folder, exist_ok=True)
        for name, text in (("message_box_inapp_bonus2.xml", double_bonus_box(shape)),
                           ("message_box_supersale.xml", super_sale_box(shape)),
                           ("message_box_inapp_bonus.xml", in_app_bonus_box(shape))):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures(root)
    boxes(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
