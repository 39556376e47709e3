#!/usr/bin/env python3
"""Writes the wheel of fortune's pictures and pages, and the chest's boxes, in the three window
shapes.

    tools/art/make_fortune_art.py [REPOSITORY_ROOT]

Pictures (PNG made with the standard library only) go to data/resolution/1366x768/fortune/,
which the other resolutions fall back to: one sector wedge per slot name in the slot's own
colour (SLOT_COLOURS below, so a pixel probe can tell which slot sits under the pointer), the
wheel's rim with its pegs, the hub, the pointer, the full and empty jackpot stars and the
free-spin icon. A wedge spans WEDGE_FROM to WEDGE_TO degrees clockwise from the top, so the
sector a spin stops on (10 degrees before to 30 degrees after its start) lies under the
pointer.

Pages go to data/aspect/<shape>/: "fortune.xml" (the page "Fortune": the wheel "wheel_table"
with the sectors "slot_0" to "slot_7", each holding one child per slot name with its Label
"txt" (the amount), what it gives ("slot_name") and its animation "win_anim", the pointer "wheel_arrow", the stars, the jackpot prices
"price_1" to "price_3", the buttons "spin", "spin_free" and "spin_disabled", the Label
"countdown" and the way back), and below "message_box/" the chest's box
("message_box_chest.xml", its button "continue"), its success box
("message_box_chest_success.xml": "img", "amount", "text") and the demo advertisement that
stands in for the rewarded video ("message_box_demo_ad.xml": "countdown", "close").
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

# slot name -> (wedge colour, icon picture or "" for none)
SLOT_COLOURS = {
    "mana": ((60, 120, 230, 255), "/shop/mana.png"),
    "gray": ((140, 140, 150, 255), "/shop/gray.png"),
    "dotted": ((60, 200, 180, 255), "/shop/dotted.png"),
    "disable_repetitions": ((200, 60, 150, 255), "/shop/blocker.png"),
    "hint1": ((235, 130, 30, 255), "/shop/hint1.png"),
    "hint2": ((30, 170, 150, 255), "/shop/hint2.png"),
    "hint3": ((150, 70, 210, 255), "/shop/hint3.png"),
    "_JACKPOT_": ((230, 200, 40, 255), "/fortune/star_full.png"),
    "_CHEST_": ((150, 90, 40, 255), "/shop/chest.png"),
    "_SPIN_": ((60, 180, 70, 255), "/fortune/spin_icon.png"),
}
# slot name -> what the sector says it gives, under its number (the unit of the number, when
# the slot has one: the frames' number counts hours)
SLOT_NAMES = {
    "mana": "FORTUNE_SLOT_MANA",
    "gray": "FORTUNE_SLOT_GRAY",
    "dotted": "FORTUNE_SLOT_DOTTED",
    "disable_repetitions": "FORTUNE_SLOT_BLOCKER",
    "hint1": "FORTUNE_SLOT_HINT1",
    "hint2": "FORTUNE_SLOT_HINT2",
    "hint3": "FORTUNE_SLOT_HINT3",
    "_JACKPOT_": "FORTUNE_SLOT_JACKPOT",
    "_CHEST_": "FORTUNE_SLOT_CHEST",
    "_SPIN_": "FORTUNE_SLOT_SPIN",
}
WEDGE_FROM = -12.5
WEDGE_TO = 32.5
PICTURE = 320          # wedges and rim are drawn at this size and stretched to the wheel
RIM = (245, 235, 210, 255)
PEG = (250, 250, 255, 255)
HUB = (70, 50, 110, 255)
ARROW = (230, 60, 60, 255)
STAR = (255, 210, 60, 255)
STAR_EMPTY = (90, 90, 110, 255)
CLEAR = (0, 0, 0, 0)
WHITE = "ffffffff"
CREAM = "fff0e6c8"
PALE = "ffb0c4de"

# shape -> page width, height, wheel (x, y, size), panel (x, y, width)
SHAPES = {
    "1366x768": (1366, 768, (150, 190, 460), (760, 120, 560)),
    "1024x768": (1024, 768, (50, 210, 430), (530, 120, 460)),
    "768x1366": (768, 1366, (84, 220, 600), (84, 900, 600)),
}


def clockwise_angle(dx, dy):
    """Degrees clockwise from the top of a point relative to the centre (screen y down)."""
    return math.degrees(math.atan2(dx, -dy))


def wedge(colour):
    c = PICTURE / 2.0
    radius = c - 6

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy)
        if r > radius or r < 8:
            return CLEAR
        a = clockwise_angle(dx, dy)
        if WEDGE_FROM <= a < WEDGE_TO:
            # a little lighter towards the rim
            k = 0.85 + 0.15 * r / radius
            return (min(255, int(colour[0] * k)), min(255, int(colour[1] * k)), min(255, int(colour[2] * k)), 255)
        return CLEAR
    return pixel


def rim():
    c = PICTURE / 2.0
    outer, inner = c - 1, c - 8
    pegs = []
    for k in range(8):
        a = math.radians(WEDGE_FROM + 45 * k)
        pegs.append((c + (inner + 1) * math.sin(a), c - (inner + 1) * math.cos(a)))

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        for gx, gy in pegs:
            if math.hypot(px - gx, py - gy) < 5:
                return PEG
        r = math.hypot(px - c, py - c)
        if inner <= r <= outer:
            return RIM
        return CLEAR
    return pixel


def disc(size, colour, ring):
    c = size / 2.0

    def pixel(x, y):
        r = math.hypot(x + 0.5 - c, y + 0.5 - c)
        if r > c - 1:
            return CLEAR
        return ring if r > c - 5 else colour
    return pixel


def arrow(width, height):
    def pixel(x, y):
        # a triangle pointing down, its tip at the bottom middle
        t = (y + 0.5) / height
        half = (1 - t) * width / 2.0
        return ARROW if abs(x + 0.5 - width / 2.0) <= half else CLEAR
    return pixel


def star(size, colour):
    c = size / 2.0
    outer, inner = c - 1, (c - 1) * 0.45

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy)
        a = math.atan2(dx, -dy) % (2 * math.pi / 5)
        # distance of the star's edge at this angle, between a point and a notch
        f = abs(a - math.pi / 5) / (math.pi / 5)
        edge = inner + (outer - inner) * f
        return colour if r <= edge else CLEAR
    return pixel


def spin_icon(size):
    c = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy)
        a = clockwise_angle(dx, dy)
        if c * 0.55 <= r <= c - 2 and -150 <= a <= 120:
            return (255, 255, 255, 255)
        # the arrow head at the end of the arc
        hx, hy = c + (c * 0.77) * math.sin(math.radians(120)), c - (c * 0.77) * math.cos(math.radians(120))
        if math.hypot(x + 0.5 - hx, y + 0.5 - hy) < c * 0.3:
            return (255, 255, 255, 255)
        return CLEAR
    return pixel


def write(folder, name, width, height, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def pictures(root):
    folder = os.path.join(root, "data", "resolution", "1366x768", "fortune")
    os.makedirs(folder, exist_ok=True)
    for name, (colour, _) in SLOT_COLOURS.items():
        write(folder, f"wedge_{name.strip('_').lower()}.png", PICTURE, PICTURE, wedge(colour))
    write(folder, "rim.png", PICTURE, PICTURE, rim())
    write(folder, "hub.png", 64, 64, disc(64, HUB, RIM))
    write(folder, "arrow.png", 40, 56, arrow(40, 56))
    write(folder, "star_full.png", 48, 48, star(48, STAR))
    write(folder, "star_empty.png", 48, 48, star(48, STAR_EMPTY))
    write(folder, "spin_icon.png", 48, 48, spin_icon(48))


def polar(size, degrees, fraction, w, h):
    """The top-left corner of a w x h box centred at a point of the wheel."""
    c = size / 2.0
    a = math.radians(degrees)
    x = c + fraction * c * math.sin(a)
    y = c - fraction * c * math.cos(a)
    return int(round(x - w / 2.0)), int(round(y - h / 2.0))


def slot_child(name, size):
    colour, icon = SLOT_COLOURS[name]
    middle = (WEDGE_FROM + WEDGE_TO) / 2.0
    ix, iy = polar(size, middle, 0.32, 48, 48)
    nx, ny = polar(size, middle, 0.57, 88, 40)
    tx, ty = polar(size, middle, 0.80, 120, 32)
    return f"""
                <Widget name="{name}" width="{size}" height="{size}" visible="0">
                    <Image name="wedge" width="{size}" height="{size}" image="/fortune/wedge_{name.strip('_').lower()}.png"/>
                    <Image name="icon" x="{ix}" y="{iy}" width="48" height="48" rotation="{middle}" image="{icon}">
                        <AnimController name="win_anim" autoPlay="0">
                            <ActionChain>
                                <EfxScaleXY to_x="1.6" to_y="1.6" duration="0.25" modifier="sindiminish"/>
                                <EfxScaleXY from_x="1.6" from_y="1.6" to_x="1" to_y="1" duration="0.6" modifier="bounce"/>
                            </ActionChain>
                        </AnimController>
                    </Image>
                    <Text name="slot_name" x="{nx}" y="{ny}" width="88" height="40" rotation="{middle}" font="regular_14" color="{WHITE}" align="C" text="{SLOT_NAMES[name]}" fit_height="1"/>
                    <Text name="txt" x="{tx}" y="{ty}" width="120" height="32" rotation="{middle}" font="bold_24" color="{WHITE}" align="C"/>
                </Widget>"""


def fortune_page(shape):
    width, height, (wx, wy, size), (px, py, pw) = SHAPES[shape]
    sectors = ""
    for s in range(8):
        children = "".join(slot_child(name, size) for name in SLOT_COLOURS)
        sectors += f"""
            <Widget name="slot_{s}" width="{size}" height="{size}">{children}
            </Widget>"""
    hub = 80
    stars = "".join(f"""
        <Widget name="star{i}" x="{(i - 1) * 56}" y="0" width="48" height="48">
            <Image name="star_empty" width="48" height="48" image="/fortune/star_empty.png"/>
            <Image name="star_full" width="48" height="48" image="/fortune/star_full.png" visible="0"/>
        </Widget>""" for i in range(1, 4))
    prices = ""
    for i, count in ((1, 3), (2, 2), (3, 1)):
        icons = "".join(f'<Image name="p{i}_star{k}" x="{k * 26}" y="4" width="24" height="24" image="/fortune/star_full.png"/>'
                        for k in range(count))
        prices += f"""
    <Widget name="price_{i}" x="{px}" y="{py + 130 + (i - 1) * 40}" width="{pw}" height="36">
        {icons}
        <Text name="txt" x="90" y="0" width="140" height="32" font="bold_24" color="{CREAM}" align="W"/>
        <Image name="p{i}_mana" x="230" y="2" width="28" height="28" image="/shop/mana.png"/>
    </Widget>"""
    by = py + 270
    button_w = min(300, pw)
    bx = px + (pw - button_w) // 2
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The wheel of fortune ("Fortune", class MessageBoxFortune), written by
     tools/art/make_fortune_art.py: the wheel "wheel_table" of eight sectors, each with one child
     per slot name (the page shows the one its slot needs), the pointer "wheel_arrow" over its
     top, the jackpot stars and prices, the spin buttons with the free spin's countdown, and the
     way back (which pays a jackpot of one or two stars). -->
<Layout width="{width}" height="{height}">
    <RectWidget name="fortune_background" x="0" y="0" width="{width}" height="{height}" color="FF20183A" z="0"/>
    <Text name="fortune_title" x="0" y="24" width="{width}" height="60" font="bold_24" color="{CREAM}" align="C" text="FORTUNE_TITLE"/>
    <Widget name="wheel_table" x="{wx}" y="{wy}" width="{size}" height="{size}" z="1">{sectors}
        <Image name="rim" width="{size}" height="{size}" image="/fortune/rim.png" z="10"/>
    </Widget>
    <Image name="hub" x="{wx + (size - hub) // 2}" y="{wy + (size - hub) // 2}" width="{hub}" height="{hub}" image="/fortune/hub.png" z="2"/>
    <Image name="wheel_arrow" x="{wx + size // 2 - 20}" y="{wy - 36}" width="40" height="56" image="/fortune/arrow.png" z="3"/>
    <Text name="stars_title" x="{px}" y="{py}" width="{pw}" height="36" font="bold_18" color="{PALE}" align="W" text="FORTUNE_JACKPOT"/>
    <Widget name="stars" x="{px}" y="{py + 44}" width="168" height="48">{stars}
    </Widget>{prices}
    <Button name="spin" x="{bx}" y="{by}" width="{button_w}" height="72" image="/shop/buy.png" pressed="/shop/buy_pressed.png" visible="0">
        <Text name="spin_text" x="0" y="0" width="{button_w - 110}" height="72" font="bold_24" color="{WHITE}" align="C" text="FORTUNE_SPIN"/>
        <Text name="price" x="{button_w - 110}" y="0" width="60" height="72" font="bold_24" color="{WHITE}" align="E"/>
        <Image name="spin_mana" x="{button_w - 44}" y="22" width="28" height="28" image="/shop/mana.png"/>
    </Button>
    <Button name="spin_free" x="{bx}" y="{by}" width="{button_w}" height="72" image="/shop/buy.png" pressed="/shop/buy_pressed.png" visible="0">
        <Text name="spin_free_text" width="{button_w}" height="72" font="bold_24" color="{WHITE}" align="C" text="FORTUNE_SPIN_FREE"/>
    </Button>
    <Button name="spin_disabled" x="{bx}" y="{by}" width="{button_w}" height="72" image="ui/button_normal.png" visible="0">
        <Text name="spin_disabled_text" width="{button_w}" height="72" font="bold_24" color="{PALE}" align="C" text="FORTUNE_SPINNING"/>
    </Button>
    <Text name="countdown" x="{px}" y="{by + 84}" width="{pw}" height="36" font="regular_18" color="{PALE}" align="C" text="FORTUNE_FREE_SPIN_IN"/>
    <Button name="back" x="{width - 140}" y="{height - 80}" width="120" height="56" image="ui/button_normal.png" pressed="ui/button_pressed.png">
        <Click cmd="back" handler="cur_layout"/>
        <Text name="back_text" width="120" height="56" font="bold_18" color="{WHITE}" align="C" text="MENU_BACK"/>
    </Button>
    <RectWidget name="blink_flash" x="0" y="0" width="{width}" height="{height}" color="00FFFFFF" z="500">
        <AnimController handler="blink" autoPlay="0">
            <ActionChain>
                <EfxColor from="a0ffffff" to="00ffffff" duration="0.6"/>
            </ActionChain>
        </AnimController>
    </RectWidget>
</Layout>
"""


def box_origin(shape, w, h):
    width, height = SHAPES[shape][:2]
    return (width - w) // 2, (height - h) // 2


def chest_box(shape):
    x, y = box_origin(shape, 640, 340)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The chest's offer, written by tools/art/make_fortune_art.py: "continue" starts the video
     (the box stays until the video answers); the cross closes it without a reward. -->
<Dialog x="{x}" y="{y}" width="640" height="340" animate="EfxAlpha">
    <Properties>
        <Property key="sfx_dlg_appear">dlg_appear</Property>
        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>
    </Properties>
    <Image name="panel" image="panel.png" width="640" height="340" z="0"/>
    <Image name="chest_icon" x="270" y="30" width="100" height="100" image="/shop/chest.png"/>
    <Text name="chest_message" x="40" y="140" width="560" height="90" font="bold_24" color="ff3a2a1a" align="C" text="CHEST_OFFER"/>
    <Button name="continue" x="210" y="250" width="220" height="60" image="button_ok.png" pressed="button_ok_pressed.png">
        <Text name="continue_text" width="220" height="60" font="bold_18" color="ffffffff" align="C" text="CHEST_WATCH"/>
    </Button>
    <Button name="close" x="592" y="8" width="40" height="40" image="close.png"/>
</Dialog>
"""


def chest_success_box(shape):
    x, y = box_origin(shape, 640, 340)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- What the chest gave, written by tools/art/make_fortune_art.py: the goods' icon "img", the
     amount "amount" and their description "text"; any button closes it. -->
<Dialog x="{x}" y="{y}" width="640" height="340" animate="EfxAlpha">
    <Image name="panel" image="panel.png" width="640" height="340" z="0"/>
    <Text name="success_title" x="40" y="24" width="560" height="40" font="bold_24" color="ff3a2a1a" align="C" text="CHEST_SUCCESS"/>
    <Image name="img" x="230" y="80" width="90" height="90" image="/shop/chest.png"/>
    <Text name="amount" x="330" y="100" width="120" height="50" font="bold_24" color="ff3a2a1a" align="W"/>
    <Text name="text" x="40" y="180" width="560" height="50" font="regular_18" color="ff3a2a1a" align="C" text="CHEST_SUCCESS_TEXT"/>
    <Button name="ok" x="230" y="250" width="180" height="60" image="button_ok.png" pressed="button_ok_pressed.png">
        <Text name="ok_text" width="180" height="60" font="bold_18" color="ffffffff" align="C" text="DISMISS"/>
    </Button>
    <Button name="close" x="592" y="8" width="40" height="40" image="close.png"/>
</Dialog>
"""


def demo_ad_box(shape):
    width, height = SHAPES[shape][:2]
    w, h = min(width - 80, 900), min(height - 120, 560)
    x, y = (width - w) // 2, (height - h) // 2
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The demo advertisement that stands in for a rewarded video, written by
     tools/art/make_fortune_art.py: a short countdown "countdown"; when it runs out the video
     counts as watched, "close" ends it first. -->
<Dialog x="{x}" y="{y}" width="{w}" height="{h}" animate="EfxAlpha">
    <RectWidget name="ad_frame" x="0" y="0" width="{w}" height="{h}" color="FF101830" z="0"/>
    <RectWidget name="ad_stage" x="20" y="70" width="{w - 40}" height="{h - 170}" color="FF3050A0" z="1">
        <AnimController>
            <ActionRepeat>
                <ActionChain>
                    <EfxColor from="FF3050A0" to="FFA05030" duration="1.2"/>
                    <EfxColor from="FFA05030" to="FF3050A0" duration="1.2"/>
                </ActionChain>
            </ActionRepeat>
        </AnimController>
    </RectWidget>
    <Text name="ad_title" x="20" y="14" width="{w - 100}" height="44" font="bold_24" color="{CREAM}" align="W" text="DEMO_AD_TITLE"/>
    <Text name="ad_text" x="40" y="{h // 2 - 40}" width="{w - 80}" height="60" font="bold_24" color="{WHITE}" align="C" text="DEMO_AD_TEXT" z="2"/>
    <Text name="ad_wait" x="20" y="{h - 86}" width="{w - 140}" height="60" font="regular_18" color="{PALE}" align="W" text="DEMO_AD_WAIT"/>
    <Text name="countdown" x="{w - 120}" y="{h - 86}" width="100" height="60" font="bold_24" color="{CREAM}" align="C"/>
    <Button name="close" x="{w - 56}" y="12" width="40" height="40" image="close.png"/>
</Dialog>
"""


def pages(root):
    for shape in SHAPES:
        folder = os.path.join(root, "data", "aspect", shape)
        os.makedirs(os.path.join(folder, "message_box"), exist_ok=True)
        for name, text in (("fortune.xml", fortune_page(shape)),
                           (os.path.join("message_box", "message_box_chest.xml"), chest_box(shape)),
                           (os.path.join("message_box", "message_box_chest_success.xml"), chest_success_box(shape)),
                           (os.path.join("message_box", "message_box_demo_ad.xml"), demo_ad_box(shape))):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures(root)
    pages(root)


if __name__ == "__main__":
    main()
