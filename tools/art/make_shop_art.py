#!/usr/bin/env python3
"""Writes the shop's pictures and its pages in the three window shapes.

    tools/art/make_shop_art.py [REPOSITORY_ROOT]

Pictures (each commodity's one icon from motifs.py, the rest flat shapes in plain colours) go to
data/resolution/1366x768/shop/, which the other resolutions fall back to: the commodity icons
(mana, the three lights, the two frames, the repetition blocker, the three hints, the chest),
the light meter's pentagram and its mask, the "wah" burst, the item row, the product card, the
sale badge, the buy and "+" buttons.

Pages go to data/aspect/<shape>/: "shop.xml" (the page "Shop": status bar, mana counter, the
list "scroll_field" of items bought for mana with the additional entry, the light meter, the
sale, the starter kit with its goods and the arranged products), "shop_money.xml" (the page
"ShopMoney": the products for real money and the starter kit with its goods; its back button
posts "event_bank_finished") and
"message_box/message_box_confirm_inapp.xml" (the sale's confirmation). The colours are chosen
so that tests can tell the pictures apart by a pixel probe (ICON_COLOURS below).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import framed, png  # noqa: E402
from make_bonus_list_art import bonus_list  # noqa: E402

ICON_COLOURS = {
    "mana": (70, 140, 250, 255),
    "light1": (250, 230, 90, 255),
    "light2": (250, 170, 40, 255),
    "light3": (250, 90, 60, 255),
    "dotted": (80, 220, 200, 255),
    "gray": (150, 150, 160, 255),
    "blocker": (210, 60, 160, 255),
    "hint1": (240, 140, 30, 255),
    "hint2": (30, 190, 170, 255),
    "hint3": (170, 70, 220, 255),
    "chest": (160, 110, 50, 255),
}
RIM = (245, 245, 245, 255)
ROW = (52, 64, 100, 255)
ROW_EDGE = (96, 112, 160, 255)
CARD = (60, 48, 96, 255)
CARD_EDGE = (200, 180, 120, 255)
BUY = (60, 170, 80, 255)
BUY_PRESSED = (40, 120, 60, 255)
DISABLED = (110, 116, 130, 255)
BADGE = (230, 50, 60, 255)
PENTAGRAM = (250, 210, 80, 255)
MASK = (10, 12, 24, 200)
WAH = (255, 250, 200, 255)
CLEAR = (0, 0, 0, 0)


def disc(size, colour, rim):
    r = size / 2.0

    def pixel(x, y):
        d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
        if d > r:
            return CLEAR
        return rim if d > r - 3 else colour
    return pixel


def star(size, colour, points=5, inner=0.45):
    """A filled star: a point is inside when its radius is below the star's edge at its angle."""
    import math
    r = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - r, y + 0.5 - r
        d = (dx * dx + dy * dy) ** 0.5
        a = (math.atan2(dy, dx) + math.pi / 2) % (2 * math.pi / points)
        t = abs(a / (2 * math.pi / points) - 0.5) * 2  # 1 at a tip, 0 between tips
        edge = r * (inner + (1 - inner) * t)
        return colour if d <= edge else CLEAR
    return pixel


def write(folder, name, width, height, pixel):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(png(width, height, pixel))


def pictures(root):
    folder = os.path.join(root, "data", "resolution", "1366x768", "shop")
    os.makedirs(folder, exist_ok=True)
    for name in ICON_COLOURS:
        # the commodity's one icon, the same in the toolbar, the boxes, the wheel and the mini game
        write(folder, name + ".png", 64, 64, motifs.icon_picture(name, 64)[2])
    write(folder, "pentagram.png", 120, 120, star(120, PENTAGRAM))
    write(folder, "meter_mask.png", 120, 120, lambda x, y: MASK)
    write(folder, "wah.png", 96, 96, star(96, WAH, points=8, inner=0.3))
    write(folder, "row.png", 64, 64, framed(64, 64, ROW, ROW_EDGE, 2))
    write(folder, "card.png", 64, 64, framed(64, 64, CARD, CARD_EDGE, 3))
    write(folder, "badge.png", 64, 28, framed(64, 28, BADGE, RIM, 2))
    write(folder, "buy.png", 120, 48, framed(120, 48, BUY, RIM, 2))
    write(folder, "buy_pressed.png", 120, 48, framed(120, 48, BUY_PRESSED, RIM, 2))
    write(folder, "buy_disabled.png", 120, 48, framed(120, 48, DISABLED, RIM, 2))
    write(folder, "plus.png", 48, 48, disc(48, BUY, RIM))


# --- pages ------------------------------------------------------------------------------------

SHAPES = {
    # folder: (width, height, list rectangle, panel rectangle)
    "1366x768": (1366, 768, (20, 104, 760, 650), (800, 104, 546, 650)),
    "1024x768": (1024, 768, (20, 104, 560, 650), (600, 104, 404, 650)),
    "768x1366": (768, 1366, (20, 128, 728, 592), (20, 736, 728, 624)),
}
# A portrait page is drawn at little more than half its size in a small window (768x1366 in
# 432x768): its prices, bonuses and countdowns take larger fonts and rows, so that no text a
# player must read is smaller than 10 pixels there (18 units; 24 for the prices).
PORTRAIT = "768x1366"
STATUS_BAR_NARROW_HEIGHT = 116
ROW_HEIGHT_PORTRAIT = 84  # a portrait row: the title and two lines of the description  # the portrait bar: the countdown's row under the mana counter
WHITE = "ffffffff"
CREAM = "fff0e6c8"
PALE = "ffb0c4de"

# the items bought for mana: name (the commodity), price key
ITEMS = [
    ("light1", "price_shop_light1"), ("light2", "price_shop_light2"), ("light3", "price_shop_light3"),
    ("dotted", "price_shop_dotted"), ("gray", "price_shop_gray"),
    ("disable_repetitions", "price_shop_no_repeat"),
    ("hint1", "price_shop_hint1"), ("hint2", "price_shop_hint2"), ("hint3", "price_shop_hint3"),
]
ICON_OF = {"disable_repetitions": "blocker", "bonuspack": "chest"}
HINTS = ("hint1", "hint2", "hint3")      # their rows show how many the player has
FRAMES = ("dotted", "gray")              # their rows count down while the frame runs
PRODUCTS = ["inapp1", "inapp2", "inapp3", "inapp4"]
BANK_PRODUCTS = ["inapp1", "inapp2", "inapp3", "inapp4", "inapp5", "inapp6", "inapp7"]


def button(name, x, y, w, h, text, inner="", image="/shop/buy.png", pressed="/shop/buy_pressed.png", font="bold_18"):
    return (f'<Button name="{name}" x="{x}" y="{y}" width="{w}" height="{h}" image="{image}" pressed="{pressed}">'
            f'{inner}<Text name="{name}_text" width="{w}" height="{h}" font="{font}" color="{WHITE}" align="C" text="{text}"/>'
            f'</Button>')


LIGHTS = ("light1", "light2", "light3")  # pentagram items: their uses in the description
GREY = "ff8890a0"


def shop_item(name, price_key, width, portrait=False):
    """A row selling a commodity for mana: the icon (a button that tells more), title,
    description, amount, price (or the discounted price over the old one) and one of the buy,
    sell, owned and disabled buttons, as the commodity's state and the mana allow."""
    icon = ICON_OF.get(name, name)
    title_font = "bold_24" if width >= 600 else "bold_18"  # narrow lists (4:3) take the smaller titles
    tag = "SPentagramItem" if name in LIGHTS else "ShopItem"
    # the description named here: without it the item would show the commodity's short name
    # (its name in the reward box)
    # (the candle and the lamp cost the part of a full light that is missing: their text says so)
    if name in LIGHTS:
        extra = ' desc="SHOP_LIGHT_USES"' if name == "light3" else ' desc="SHOP_LIGHT_REFILL_USES"'
    else:
        extra = f' desc="SHOP_DESC_{name.upper()}"'
    # every item the player can own and sell back asks first (the box shows what is paid back)
    sell = {"light3": "SHOP_SELL_ITEM_Q", "dotted": "SHOP_SELL_FRAME_Q", "gray": "SHOP_SELL_FRAME_Q",
            "disable_repetitions": "SHOP_SELL_BLOCKER_Q"}.get(name)
    if sell:
        extra += f' sell_message="{sell}"'
    bx = width - 132
    # a portrait row is read at little more than half its size: its description, its counters
    # and its old price take the portrait pages' reading size (18 units); the title sits higher
    # so that the description has room for two lines
    height = ROW_HEIGHT_PORTRAIT if portrait else 84
    dy = (height - 84) // 2  # the icon, the price and the buttons stay in the row's middle
    small_font = "regular_18" if portrait else "regular_14"
    # a narrow list's title may take two lines and its description two more: both boxes share
    # the row's height and draw smaller where their lines would not fit
    if portrait:
        title_box = f'x="90" y="2" width="{width - 346}" height="32"'
        description_box = f'x="90" y="34" width="{width - 342}" height="{height - 36}"'
    elif width >= 600:
        title_box = f'x="90" y="8" width="{width - 346}" height="36"'
        description_box = f'x="90" y="44" width="{width - 346}" height="30"'
    else:
        title_box = f'x="90" y="2" width="{width - 346}" height="42" fit_height="1"'
        description_box = f'x="90" y="44" width="{width - 346}" height="36" fit_height="1"'
    qty = ('x="10" y="2" width="64" height="28" font="bold_18"' if portrait
           else 'x="12" y="4" width="40" height="24" font="small"')
    return f"""
            <{tag} name="{name}" commodity="{name}" price="{price_key}" buy_message="SHOP_BUY_ITEM_Q"{extra} width="{width}" height="{height}">
                <ImageScale9 name="row" width="{width}" height="{height}" image="/shop/row.png"/>
                <Button name="icon" x="12" y="{10 + dy}" width="64" height="64" image="/shop/{icon}.png"/>
                <Image name="anim_icon" x="12" y="{10 + dy}" width="64" height="64" image="/shop/{icon}.png" z="150"/>
                <Image name="glow" x="56" y="{2 + dy}" width="28" height="28" image="/shop/bought.png" z="155" visible="0"/>
                <Text name="qty" {qty} color="{WHITE}" align="W" no_format="1" dxShadow="1" dyShadow="1" colorShadow="ff000000" z="160"/>
                <Text name="title" {title_box} font="{title_font}" color="{CREAM}" align="W" text="SHOP_ITEM_{name.upper()}"/>
                <Text name="description" {description_box} font="{small_font}" color="{PALE}" align="W" text="SHOP_DESC_{name.upper()}"/>
                <Image name="price_icon" x="{width - 250}" y="{28 + dy}" width="28" height="28" image="/shop/mana.png"/>
                <Text name="price" x="{width - 218}" y="{20 + dy}" width="84" height="44" font="bold_24" color="{CREAM}" align="W" no_format="1"/>
                <Widget name="discount" x="{width - 218}" y="{8 + dy}" width="84" height="70" visible="0">
                    <Text name="d_old_price" width="84" height="26" font="{small_font}" color="{PALE}" align="W" no_format="1"/>
                    <Image name="d_line" x="0" y="10" width="56" height="6" image="/shop/cross_line.png"/>
                    <Text name="d_price" y="24" width="84" height="40" font="bold_24" color="ffffd060" align="W" no_format="1"/>
                </Widget>
                {button("buy", bx, 18 + dy, 120, 48, "SHOP_BUY")}
                {button("sell", bx, 18 + dy, 120, 48, "SHOP_SCR_SELL")}
                {button("timer", bx, 18 + dy, 120, 48, "SHOP_OWNED", image="/shop/card.png", pressed="/shop/card.png")}
                {button("disabled", bx, 18 + dy, 120, 48, "SHOP_BUY", image="/shop/buy_disabled.png", pressed="/shop/buy_disabled.png")}{item_counter(name, portrait, dy)}
            </{tag}>"""


def item_counter(name, portrait=False, dy=0):
    """What the player has of an item: the hints owned, the time a running frame has left
    (in a portrait row in the portrait pages' reading size)."""
    if name in HINTS:
        w, h, font = (44, 28, "bold_18") if portrait else (34, 24, "small")
        return f"""
                <CommodityQuantity name="owned" commodity="{name}" x="{86 - w}" y="{76 - h + dy}" width="{w}" height="{h}" z="160">
                    <Text name="value" width="{w}" height="{h}" font="{font}" color="{WHITE}" align="C" dxShadow="1" dyShadow="1" colorShadow="ff000000"/>
                </CommodityQuantity>"""
    if name in FRAMES:
        h, font = (24, "bold_18") if portrait else (18, "verysmall")
        return f"""
                <FrameItemTimer name="frame_timer" commodity="{name}" event="commodity_cgf_changed" x="0" y="{84 - h + dy}" width="88" height="{h}" z="160">
                    <Text name="time" width="88" height="{h}" font="{font}" color="{CREAM}" align="C" no_format="1" dxShadow="1" dyShadow="1" colorShadow="ff000000"/>
                </FrameItemTimer>"""
    return ""


def buy_question(key):
    """The click of a product's buy button: the question, then the purchase of the key."""
    return (f'<Click cmd="msg_box_buy_inapp" handler="msg_box_buy_inapp" param="SHOP_BUY_PRODUCT_Q">'
            f'<Param value="\'cmd_buy\':\'buy_energy\'"/><Param value="\'param_buy\':\'{key}\'"/></Click>')


def inapp_entry(wrapper, product, width, text):
    """An entry of the additional control: a row that sells a product for real money."""
    return f"""
                <Widget name="{wrapper}" width="{width}" height="84">
                    <InAppWidget name="{product}" width="{width}" height="84">
                        <ImageScale9 name="row" width="{width}" height="84" image="/shop/row.png"/>
                        <Image name="chest" x="12" y="10" width="64" height="64" image="/shop/chest.png"/>
                        <Text name="title" x="90" y="8" width="{width - 360}" height="68" font="bold_24" color="{CREAM}" align="W" text="{text}"/>
                        <Text name="price" x="{width - 256}" y="20" width="120" height="44" font="bold_18" color="{CREAM}" align="E"/>
                        {button("buy_btn", width - 132, 18, 120, 48, "SHOP_BUY", inner=buy_question(product))}
                    </InAppWidget>
                </Widget>"""


def amount_or_title(w, title, big=False):
    """The card's headline: the product's mana, or a title for goods that are not mana."""
    if big:
        if title:
            return f'<Text name="title" x="50" y="6" width="{w - 58}" height="40" font="bold_18" color="{CREAM}" align="W" text="{title}" fit_height="1"/>'
        return f'<Text name="manna" x="50" y="10" width="{w - 124}" height="32" font="bold_24" color="{CREAM}" align="W" no_format="1"/>'
    if title:
        return f'<Text name="title" x="52" y="4" width="{w - 60}" height="48" font="bold_18" color="{CREAM}" align="W" text="{title}"/>'
    return f'<Text name="manna" x="52" y="4" width="{w - 130}" height="24" font="bold_18" color="{CREAM}" align="W" no_format="1"/>'


CARD_TITLES = {"inapp7": "SHOP_PRODUCT_UNLIMITED", "inappNoAds": "SHOP_PRODUCT_NOADS"}
# the mark of unlimited mana takes the buy button's place (hidden then), clear of the bonus
# and the old price
TICK_BIG, TICK_SMALL = 36, 32
CARD_HEIGHT = 100       # a product card in a landscape window
CARD_HEIGHT_BIG = 130   # and in a portrait one
BUY_ROW = 36            # a narrow portrait card's own row for its buy button
NARROW = 300            # a portrait card narrower than this has that row


def card_height(w, big):
    if not big:
        return CARD_HEIGHT
    return CARD_HEIGHT_BIG + (BUY_ROW if w < NARROW else 0)


def product_card(key, w, title="", big=False):
    """A product for real money: its mana, price (an old price crossed out beside it when the
    mana is worth more at the cheapest rate), sale stars, running bonus with its countdown and
    the buy button (or the mark of unlimited mana). The countdown has a row of its own under
    the mana; the old price and the bonus share the next one, the price and the buy button the
    last. Every part keeps to its own place inside the card's frame."""
    if big:
        h = card_height(w, True)
        # the buy button beside the price; in a narrow card (three a row), whose price leaves
        # its word no room, on a row of its own under the price, the card's width
        narrow = w < NARROW
        bw = w - 16 if narrow else 110
        bx, by = (8, CARD_HEIGHT_BIG - 2) if narrow else (w - bw - 8, 94)
        price_w = w - 16 if narrow else w - bw - 18
        return f"""
                <InAppWidget name="{key}" width="{w}" height="{h}">
                    <ImageScale9 name="card" width="{w}" height="{h}" image="/shop/card.png"/>
                    <Image name="icon" x="8" y="8" width="36" height="36" image="/shop/mana.png"/>
                    {amount_or_title(w, title, True)}
                    <InappTimer name="timer" x="8" y="44" width="{w - 16}" height="24" visible="0">
                        <Text name="time" width="{w - 16}" height="24" font="regular_18" color="{PALE}" align="W" fit_height="1"/>
                    </InappTimer>
                    <Text name="old_price" x="8" y="70" width="{w - 96}" height="24" font="regular_18" color="{PALE}" align="W" visible="0"/>
                    <Image name="cross_out" x="8" y="80" width="64" height="6" image="/shop/cross_line.png" visible="0"/>
                    <BonusPackWidget name="abox" x="{w - 88}" y="70" width="80" height="24" visible="0">
                        <Widget name="small" width="80" height="24"><Text name="mana" width="80" height="24" font="bold_18" color="ffffd060" align="E" no_format="1"/></Widget>
                        <Widget name="x2box" width="80" height="24" visible="0"><Text name="x2mana" width="80" height="24" font="bold_18" color="ffffd060" align="E" no_format="1"/></Widget>
                    </BonusPackWidget>
                    <Text name="price" x="8" y="96" width="{price_w}" height="30" font="bold_24" color="{CREAM}" align="W"/>
                    <Widget name="stars" x="{w - 74}" y="-{BADGE_RISE[True]}" width="72" height="30" z="150">
                        <Image name="badge" width="72" height="30" image="/shop/badge.png"/>
                        <Text name="text_star" width="72" height="30" font="bold_18" color="{WHITE}" align="C" no_format="1"/>
                    </Widget>
                    {button("buy_btn", bx, by, bw, 32, "SHOP_BUY", inner=buy_question(key))}
                    <Image name="bought_btn" x="{bx + (bw - TICK_BIG) // 2}" y="{by + (32 - TICK_BIG) // 2}" width="{TICK_BIG}" height="{TICK_BIG}" image="/shop/bought.png" visible="0"/>
                </InAppWidget>"""
    h = CARD_HEIGHT
    return f"""
                <InAppWidget name="{key}" width="{w}" height="{h}">
                    <ImageScale9 name="card" width="{w}" height="{h}" image="/shop/card.png"/>
                    <Image name="icon" x="8" y="8" width="40" height="40" image="/shop/mana.png"/>
                    {amount_or_title(w, title)}
                    <InappTimer name="timer" x="52" y="28" width="{w - 56}" height="18" visible="0">
                        <Text name="time" width="{w - 56}" height="18" font="regular_14" color="{PALE}" align="W" fit_height="1"/>
                    </InappTimer>
                    <Text name="old_price" x="8" y="48" width="{w - 94}" height="18" font="regular_14" color="{PALE}" align="W" visible="0"/>
                    <Image name="cross_out" x="8" y="56" width="48" height="6" image="/shop/cross_line.png" visible="0"/>
                    <BonusPackWidget name="abox" x="{w - 82}" y="46" width="70" height="20" visible="0">
                        <Widget name="small" width="70" height="20"><Text name="mana" width="70" height="20" font="small" color="ffffd060" align="E" no_format="1"/></Widget>
                        <Widget name="x2box" width="70" height="20" visible="0"><Text name="x2mana" width="70" height="20" font="small" color="ffffd060" align="E" no_format="1"/></Widget>
                    </BonusPackWidget>
                    <Text name="price" x="8" y="68" width="{w - 82}" height="26" font="bold_18" color="{CREAM}" align="W"/>
                    <Widget name="stars" x="{w - 70}" y="-{BADGE_RISE[False]}" width="64" height="28" z="150">
                        <Image name="badge" width="64" height="28" image="/shop/badge.png"/>
                        <Text name="text_star" width="64" height="28" font="small" color="{WHITE}" align="C" no_format="1"/>
                    </Widget>
                    {button("buy_btn", w - 70, 66, 64, 30, "SHOP_BUY", inner=buy_question(key), font="regular_14")}
                    <Image name="bought_btn" x="{w - 70 + (64 - TICK_SMALL) // 2}" y="{66 + (30 - TICK_SMALL) // 2}" width="{TICK_SMALL}" height="{TICK_SMALL}" image="/shop/bought.png" visible="0"/>
                </InAppWidget>"""


def goods_slots(x, y, w, h, font, icon):
    """What a purchase brings, one commodity a slot ("goods1" to "goods3": its icon and the
    amount that arrives, the running bonus included), side by side."""
    slot = w // 3
    return "".join(f"""
            <CommodityWidget name="goods{i + 1}" x="{x + i * slot}" y="{y}" width="{slot - 4}" height="{h}">
                <Image name="img" y="{(h - icon) // 2}" width="{icon}" height="{icon}"/>
                <Text name="amount" x="{icon + 4}" width="{slot - icon - 8}" height="{h}" font="{font}" color="ffffd060" align="W" no_format="1"/>
            </CommodityWidget>""" for i in range(3))


def arranged_products(x, y, width, names, arrange_name="arrange", container="products", big=False, per_row=3):
    if big:
        w = (width - 10 * (per_row - 1)) // per_row
    else:
        w = 200 if width >= 420 else (width - 10) // 2
    cards = "".join(product_card(n, w, CARD_TITLES.get(n, ""), big) for n in names)
    return f"""
    <Widget name="{container}" x="{x}" y="{y}" width="{width}" height="10">{cards}
    </Widget>
    <WidgetArrange name="{arrange_name}" container="{container}" spring="10,10"/>"""


def status_bar(width):
    right = width - 20
    # the offer's countdown: beside the bought items where the bar has room; in the narrow
    # (portrait) bar, whose mana counter follows the items at once, on a row of its own under it,
    # the bar's whole width, in the portrait pages' reading size (13 pixels in a 432x768 window)
    if width >= 900:
        bar_height, box = 84, 'x="316" y="10" width="150" height="64"'
        timer = '<Text name="timer" width="150" height="64" font="regular_14" color="{PALE}" align="C"/>'
    else:
        bar_height, box = STATUS_BAR_NARROW_HEIGHT, f'x="20" y="78" width="{width - 40}" height="34"'
        timer = f'<Text name="timer" width="{width - 40}" height="34" font="regular_24" color="{{PALE}}" align="C"/>'
    timer = timer.replace("{PALE}", PALE)
    return f"""
    <Widget name="status_bar" x="0" y="8" width="{width}" height="{bar_height}">
        <RectWidget name="bar_background" x="10" y="0" width="{width - 20}" height="{bar_height}" color="C0101826" z="0"/>
        <Widget name="light_box" x="20" y="10" width="64" height="64">
            <Image name="pentagram_btn" width="64" height="64" image="/shop/light1.png"/>
        </Widget>
        <StatusBarItem name="dotted" commodity="dotted" x="94" y="10" width="64" height="64">
            <Image name="icon_on" width="64" height="64" image="/shop/dotted.png"/>
            <Image name="icon_off" width="64" height="64" image="/shop/dotted.png" color="60ffffff"/>
        </StatusBarItem>
        <StatusBarItem name="gray" commodity="gray" x="168" y="10" width="64" height="64">
            <Image name="icon_on" width="64" height="64" image="/shop/gray.png"/>
            <Image name="icon_off" width="64" height="64" image="/shop/gray.png" color="60ffffff"/>
        </StatusBarItem>
        <StatusBarItem name="disable_repetitions" commodity="disable_repetitions" x="242" y="10" width="64" height="64">
            <Image name="icon_on" width="64" height="64" image="/shop/blocker.png"/>
            <Image name="icon_off" width="64" height="64" image="/shop/blocker.png" color="60ffffff"/>
        </StatusBarItem>
        <StatusBarActionBox name="action_box" {box}>
            <Properties><Property key="alias">SHOP_OFFER_ENDS</Property></Properties>
            {timer}
        </StatusBarActionBox>
        <Image name="wah" x="-200" y="-200" width="96" height="96" image="/shop/wah.png" z="50"/>
        <Text name="mana_amount_label" x="{right - 396}" y="18" width="100" height="48" font="bold_24" color="{CREAM}" align="C"/>
        <PriceTag name="mana_amount_tag" x="{right - 290}" y="28" height="28" font="regular_18" color="{PALE}" align="W" price_icon="shop/mana.png" space="8" text="SHOP_MANA_UNIT"/>
        <Button name="to_bank" x="{right - 176}" y="18" width="48" height="48" image="/shop/plus.png">
            <Click cmd="show_bank"/>
            <Text name="to_bank_text" width="48" height="48" font="bold_24" color="{WHITE}" align="C" text="+"/>
        </Button>
        {button("back", right - 120, 14, 110, 56, "MENU_BACK", inner='<Click cmd="layout" param="back"/>', image="ui/button_normal.png", pressed="ui/button_pressed.png")}
    </Widget>"""


def shop_page(shape):
    width, height, (lx, ly, lw, lh), (px, py, pw, ph) = SHAPES[shape]
    item_width = lw - 20
    big = shape == PORTRAIT
    items = "".join(shop_item(n, k, item_width, big) for n, k in ITEMS)
    additional = f"""
            <AdditionalControll name="additional" width="{item_width}" height="{ROW_HEIGHT_PORTRAIT if big else 84}">{inapp_entry("add_pentagram_rm", "inapp_pentagram", item_width, "SHOP_ADD_PENTAGRAM")}{inapp_entry("add_bonuspack_rm", "inapp_bonuspack", item_width, "SHOP_ADD_BONUSPACK_RM")}
                <Widget name="add_bonuspack" width="{item_width}" height="{ROW_HEIGHT_PORTRAIT if big else 84}">{shop_item("bonuspack", "price_shop_bonuspack", item_width, big)}
                </Widget>
            </AdditionalControll>"""
    meter_y = py
    sale_y = meter_y + (128 if big else 140)
    if big:
        # the sale and the starter kit side by side
        half = (pw - 10) // 2
        offers = sale_entry_portrait(px, sale_y, half) + kit_entry_portrait(px + half + 10, sale_y, half)
        mana_y = sale_y + OFFER_HEIGHT[True] + 6
    else:
        kit_y = sale_y + OFFER_HEIGHT[False] + 8
        offers = sale_entry(px, sale_y, pw) + kit_entry(px, kit_y, pw)
        mana_y = kit_y + OFFER_HEIGHT[False] + 6
    # below the mana counter (40 high), with room for the sale badges that rise above the
    # cards' top edge (BADGE_RISE), so that no badge touches the mana amount
    products_y = mana_y + 40 + BADGE_RISE[big] + 4
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The shop ("Shop", class LayoutShop), written by tools/art/make_shop_art.py: the status bar
     with the pictures bought items fly to and the mana counter, the list "scroll_field" of items
     bought for mana (the hint dialog scrolls it to "hint1" to "hint3") with the additional
     entry, and the offers: the light meter, the sale (never the starter kit, which has its own
     entry), the starter kit and the products for
     real money. "+" opens the money shop, "Back" the page before, the wheel button the wheel of
     fortune; the first-visit bonus gives its pack once (never on a Steam store). -->
<Layout width="{width}" height="{height}">
    <RectWidget name="shop_background" x="0" y="0" width="{width}" height="{height}" color="FF1A2238" z="0"/>
    <ScrollView name="scroll_field" x="{lx}" y="{ly}" width="{lw}" height="{lh}" scroll="ver" y_offset="4" clip="1">{items}{additional}
    </ScrollView>
    <Text name="offers_title" x="{px}" y="{meter_y}" width="{pw - 140}" height="36" font="bold_24" color="{CREAM}" align="W" text="SHOP_LIGHT_METER"/>
    <SynergyWidget name="light_meter" x="{px + pw - 130}" y="{meter_y}" width="120" height="120">
        <Image name="pentagram" width="120" height="120" image="/shop/pentagram.png"/>
        <ProgressBarWidget name="_mask" width="120" height="120" z="110">
            <Image name="bar" width="120" height="120" image="/shop/meter_mask.png"/>
        </ProgressBarWidget>
    </SynergyWidget>
    <Button name="to_fortune" x="{px}" y="{meter_y + 50}" width="220" height="60" image="/shop/buy.png" pressed="/shop/buy_pressed.png">
        <Click cmd="layout" param="Fortune"><Param value="crossfade"/></Click>
        <Text name="to_fortune_text" width="220" height="60" font="bold_18" color="{WHITE}" align="C" text="SHOP_TO_FORTUNE"/>
    </Button>
    <FirstVisitBonus name="first_visit_bonus">
        <Properties>
            <Property key="cfg_id">first_visit_bonus_shop</Property>
            <Property key="pack_id">daily_small</Property>
            <Property key="desc">SHOP_FIRST_VISIT</Property>
        </Properties>
    </FirstVisitBonus>{offers}
    <Text name="your_mana" x="{px}" y="{mana_y}" width="{pw - 200}" height="40" font="bold_18" color="{PALE}" align="W" text="SHOP_YOUR_MANA"/>
    <ManaWidget name="mana_counter" x="{px + pw - 200}" y="{mana_y}" width="200" height="40">
        <Image name="glow" x="0" y="-12" width="64" height="64" image="/shop/mana_glow.png" z="50"/>
        <Image name="icon" x="0" y="6" width="28" height="28" image="/shop/mana.png"/>
        <Text name="value" x="40" y="0" width="160" height="40" font="bold_24" color="{CREAM}" align="E" anchor="E"/>
    </ManaWidget>{arranged_products(px, products_y, pw, PRODUCTS, big=big, per_row=2)}{status_bar(width)}
</Layout>
"""


OFFER_HEIGHT = {False: 112, True: 152}
# the portrait sale's and starter kit's "Buy": right of the countdown and the price, as tall as
# the shop rows' buttons (27 pixels in a 432 x 768 window), 8 pixels clear of the box's edges
BUY_TOP_PORTRAIT, BUY_WIDTH_PORTRAIT, BUY_HEIGHT_PORTRAIT = 88, 112, 48
# how far a product card's sale badge ("stars") rises above the card: small cards, large cards
BADGE_RISE = {False: 10, True: 12}  # the sale's and the starter kit's boxes on the shop page


def sale_entry(px, y, pw):
    """The running sale: its badge and title, the mana it holds with the bonus, its countdown, and
    "Buy" with the price under it, inside the box."""
    h = OFFER_HEIGHT[False]
    # a narrow panel (4:3): the goods and the countdown start under the badge
    left = 84 if pw >= 500 else 12
    return f"""
    <SaleInAppWidget name="sale" x="{px}" y="{y}" width="{pw}" height="{h}" visible="0" starter_kit="0">
        <ImageScale9 name="sale_row" width="{pw}" height="{h}" image="/shop/card.png"/>
        <Image name="sale_badge" x="10" y="8" width="64" height="28" image="/shop/badge.png"/>
        <Text name="sale_badge_text" x="17" y="8" width="50" height="28" font="regular_14" color="{WHITE}" align="C" text="SHOP_SALE_BADGE"/>
        <Text name="sale_title" x="84" y="6" width="{pw - 94}" height="32" font="bold_18" color="{CREAM}" align="W" text="SHOP_SALE_TITLE" fit_height="1"/>
        <InAppWidget name="sale_product" width="{pw}" height="{h}">{sale_goods(left, 40, 26, "bold_18", "ffffd060", bonus=70)}
            <Text name="price" x="{pw - 130}" y="80" width="120" height="26" font="bold_18" color="{CREAM}" align="C"/>
        </InAppWidget>
        <InappTimer name="timer" x="{left}" y="72" width="{pw - left - 140}" height="24">
            <Text name="time" width="{pw - left - 140}" height="24" font="regular_18" color="{PALE}" align="W"/>
        </InappTimer>
        {button("buy", pw - 130, 40, 120, 36, "SHOP_BUY")}
    </SaleInAppWidget>"""


def kit_entry(px, y, pw):
    """The starter kit while its offer lasts: its name, what it brings (the bonus that comes
    with it included), its countdown, and "Buy" with the price under it, inside the box; more
    mana below once the offer is over."""
    h = OFFER_HEIGHT[False]
    # a narrow panel (4:3) leaves the chest out: the goods take its room
    left, icon = (84, 64) if pw >= 500 else (12, 0)
    right = 140
    title_font, amount_font, row, slot_icon, price_h, buy = "bold_18", "bold_18", 30, 28, 26, (120, 36, "bold_18")
    rows = (6, 38, 74)
    room = pw - left - right
    bw, bh, bfont = buy
    chest = (f"""
            <Image name="kit_icon" x="10" y="{(h - icon) // 2}" width="{icon}" height="{icon}" image="/shop/chest.png"/>"""
             if icon else "")
    timer_h = 24
    return f"""
    <ShowStarterKit name="kit_control" x="{px}" y="{y}" width="{pw}" height="{h}">
        <InAppWidget name="inappStarterKit" width="{pw}" height="{h}">
            <ImageScale9 name="kit_row" width="{pw}" height="{h}" image="/shop/row.png"/>{chest}
            <Text name="kit_title" x="{left}" y="{rows[0]}" width="{room}" height="{row}" font="{title_font}" color="{CREAM}" align="W" text="SHOP_STARTER_KIT" fit_height="1"/>{goods_slots(left, rows[1], room, row, amount_font, slot_icon)}
            <StarterKitTimer name="kit_timer" x="{left}" y="{rows[2]}" width="{room}" height="{timer_h}">
                <Text name="time" width="{room}" height="{timer_h}" font="regular_18" color="{PALE}" align="W"/>
            </StarterKitTimer>
            <Text name="price" x="{pw - bw - 10}" y="{h - price_h - 6}" width="{bw}" height="{price_h}" font="bold_18" color="{CREAM}" align="C"/>
            {button("buy_btn", pw - bw - 10, h - price_h - 8 - bh, bw, bh, "SHOP_BUY", inner=buy_question("inappStarterKit"), font=bfont)}
        </InAppWidget>
        <Widget name="kit_gone" width="{pw}" height="{h}">
            <Text name="kit_gone_text" x="10" y="0" width="{pw - 20}" height="{h}" font="regular_18" color="{PALE}" align="W" text="SHOP_MORE_MANA"/>
        </Widget>
    </ShowStarterKit>"""


def sale_entry_portrait(px, y, w):
    """The sale in a portrait page, half the panel wide: badge and title, the mana with the
    bonus, the countdown, and the price beside "Buy" at the bottom."""
    h = OFFER_HEIGHT[True]
    return f"""
    <SaleInAppWidget name="sale" x="{px}" y="{y}" width="{w}" height="{h}" visible="0" starter_kit="0">
        <ImageScale9 name="sale_row" width="{w}" height="{h}" image="/shop/card.png"/>
        <Image name="sale_badge" x="10" y="10" width="100" height="34" image="/shop/badge.png"/>
        <Text name="sale_badge_text" x="14" y="10" width="92" height="34" font="bold_18" color="{WHITE}" align="C" text="SHOP_SALE_BADGE"/>
        <Text name="sale_title" x="116" y="4" width="{w - 126}" height="48" font="bold_18" color="{CREAM}" align="W" text="SHOP_SALE_TITLE" fit_height="1"/>
        <InAppWidget name="sale_product" width="{w}" height="{h}">{sale_goods(10, 52, 32, "bold_24", "ffffd060", unit=110, bonus=90)}
            <Text name="price" x="10" y="{h - 36}" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="30" font="bold_24" color="{CREAM}" align="W"/>
        </InAppWidget>
        <InappTimer name="timer" x="10" y="86" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="26">
            <Text name="time" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="26" font="regular_18" color="{PALE}" align="W"/>
        </InappTimer>
        {button("buy", w - BUY_WIDTH_PORTRAIT - 15, BUY_TOP_PORTRAIT, BUY_WIDTH_PORTRAIT, BUY_HEIGHT_PORTRAIT, "SHOP_BUY", font="bold_24")}
    </SaleInAppWidget>"""


def kit_entry_portrait(px, y, w):
    """The starter kit in a portrait page, half the panel wide: its name, what it brings, the
    countdown, and the price beside "Buy" at the bottom; more mana below once it is over."""
    h = OFFER_HEIGHT[True]
    return f"""
    <ShowStarterKit name="kit_control" x="{px}" y="{y}" width="{w}" height="{h}">
        <InAppWidget name="inappStarterKit" width="{w}" height="{h}">
            <ImageScale9 name="kit_row" width="{w}" height="{h}" image="/shop/row.png"/>
            <Image name="kit_icon" x="10" y="6" width="48" height="48" image="/shop/chest.png"/>
            <Text name="kit_title" x="66" y="8" width="{w - 76}" height="40" font="bold_24" color="{CREAM}" align="W" text="SHOP_STARTER_KIT" fit_height="1"/>{goods_slots(10, 52, w - 20, 32, "bold_24", 32)}
            <StarterKitTimer name="kit_timer" x="10" y="86" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="26">
                <Text name="time" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="26" font="regular_18" color="{PALE}" align="W"/>
            </StarterKitTimer>
            <Text name="price" x="10" y="{h - 36}" width="{w - BUY_WIDTH_PORTRAIT - 33}" height="30" font="bold_24" color="{CREAM}" align="W"/>
            {button("buy_btn", w - BUY_WIDTH_PORTRAIT - 15, BUY_TOP_PORTRAIT, BUY_WIDTH_PORTRAIT, BUY_HEIGHT_PORTRAIT, "SHOP_BUY", inner=buy_question("inappStarterKit"), font="bold_24")}
        </InAppWidget>
        <Widget name="kit_gone" width="{w}" height="{h}">
            <Text name="kit_gone_text" x="10" y="0" width="{w - 20}" height="{h}" font="bold_24" color="{PALE}" align="W" text="SHOP_MORE_MANA" fit_height="1"/>
        </Widget>
    </ShowStarterKit>"""


def bank_kit(x, y, w, big=False):
    """The starter kit in the bank while its offer lasts: its name, countdown, what it brings
    (the bonus that comes with it included) and price; "Buy" asks in the plain question box,
    which names the goods and the price."""
    if big:
        h = CARD_HEIGHT_BIG
        inner = f"""
            <Image name="kit_icon" x="8" y="10" width="56" height="56" image="/shop/chest.png"/>
            <Text name="kit_title" x="72" y="6" width="{w - 80}" height="32" font="bold_24" color="{CREAM}" align="W" text="SHOP_STARTER_KIT" fit_height="1"/>
            <StarterKitTimer name="kit_timer" x="72" y="40" width="{w - 80}" height="24">
                <Text name="time" width="{w - 80}" height="24" font="regular_18" color="{PALE}" align="W" fit_height="1"/>
            </StarterKitTimer>{goods_slots(72, 64, w - 80, 30, "bold_24", 28)}
            <Text name="price" x="8" y="96" width="{w - 112}" height="30" font="bold_24" color="{CREAM}" align="W"/>
            <Button name="buy_btn" x="{w - 98}" y="94" width="90" height="32" image="/shop/buy.png" pressed="/shop/buy_pressed.png"><Click cmd="buy_energy2" param="inappStarterKit"/><Text name="buy_btn_text" width="90" height="32" font="bold_18" color="{WHITE}" align="C" text="SHOP_BUY"/></Button>"""
    else:
        h = CARD_HEIGHT + 4
        inner = f"""
            <Image name="kit_icon" x="8" y="8" width="48" height="48" image="/shop/chest.png"/>
            <Text name="kit_title" x="64" y="4" width="{w - 72}" height="24" font="bold_18" color="{CREAM}" align="W" text="SHOP_STARTER_KIT" fit_height="1"/>
            <StarterKitTimer name="kit_timer" x="64" y="28" width="{w - 72}" height="20">
                <Text name="time" width="{w - 72}" height="20" font="regular_14" color="{PALE}" align="W" fit_height="1"/>
            </StarterKitTimer>{goods_slots(64, 48, w - 72, 22, "bold_18", 22)}
            <Text name="price" x="8" y="74" width="{w - 130}" height="26" font="bold_18" color="{CREAM}" align="W"/>
            <Button name="buy_btn" x="{w - 116}" y="70" width="110" height="30" image="/shop/buy.png" pressed="/shop/buy_pressed.png"><Click cmd="buy_energy2" param="inappStarterKit"/><Text name="buy_btn_text" width="110" height="30" font="regular_14" color="{WHITE}" align="C" text="SHOP_BUY"/></Button>"""
    return f"""
    <ShowStarterKit name="bank_kit" x="{x}" y="{y}" width="{w}" height="{h}">
        <InAppWidget name="inappStarterKit" width="{w}" height="{h}">
            <ImageScale9 name="kit_card" width="{w}" height="{h}" image="/shop/card.png"/>{inner}
        </InAppWidget>
        <Widget name="kit_gone" width="{w}" height="{h}"/>
    </ShowStarterKit>"""


def money_page(shape):
    width, height, (lx, ly, lw, lh), _ = SHAPES[shape]
    big = shape == PORTRAIT
    per_row = 3
    if width > height:
        list_width = min(width - 40, 640)
        x = 20 if width < 1200 else 40
        cards_y = 230
        # the free bonuses beside the products; the no-ads card and the starter kit under them
        bonus_x = x + list_width + 20
        bonus_width = min(width - bonus_x - 20, 520)
        bonus_x += (width - bonus_x - 20 - bonus_width) // 2
        bonuses = bonus_list(bonus_x, 170, bonus_width, height - 100 - 12)
        row_y = height - 210
        card_h = CARD_HEIGHT
    else:
        # a portrait window: three cards a row over the whole width (narrow cards, whose buy
        # button has a row of its own), the no-ads card and the starter kit under them, the
        # free bonuses under those
        list_width = width - 40
        x = 20
        cards_y = 220
        rows = (len(BANK_PRODUCTS) + per_row - 1) // per_row
        narrow = (list_width - 10 * (per_row - 1)) // per_row
        row_y = cards_y + rows * card_height(narrow, True) + (rows - 1) * 10 + 10
        card_h = CARD_HEIGHT_BIG
        bonuses = bonus_list(x, row_y + card_h + 12, list_width, height - 100 - 12)
    no_ads = min(list_width, 300)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The money shop ("ShopMoney", class LayoutShop), written by tools/art/make_shop_art.py: the
     mana counter, the products for real money (the emulated store asks before it sells), the
     starter kit while its offer lasts (its "Buy" asks in the plain question box) and the
     free bonuses ("BonusList", tools/art/make_bonus_list_art.py).
     "Back" posts "event_bank_finished" and returns to the page before. -->
<Layout width="{width}" height="{height}">
    <RectWidget name="bank_background" x="0" y="0" width="{width}" height="{height}" color="FF1E1A38" z="0"/>
    <Text name="bank_title" x="0" y="30" width="{width}" height="60" font="title_32" color="{CREAM}" align="C" text="SHOP_MONEY_TITLE"/>
    <Text name="mana_amount_label" x="{width // 2 - 76}" y="106" width="90" height="48" font="bold_24" color="{CREAM}" align="C"/>
    <PriceTag name="mana_amount_tag" x="{width // 2 + 20}" y="116" height="28" font="regular_18" color="{PALE}" align="W" price_icon="shop/mana.png" space="8" text="SHOP_MANA_UNIT"/>
    <Text name="bank_hint" x="{x}" y="170" width="{list_width}" height="40" font="regular_18" color="{PALE}" align="C" text="SHOP_MONEY_HINT"/>{arranged_products(x, cards_y, list_width, BANK_PRODUCTS, "bank_arrange", "bank_products", big=big, per_row=per_row)}
    <ShowNoAds name="no_ads" x="{x}" y="{row_y}" width="{no_ads}" height="{card_h}">{product_card("inappNoAds", no_ads, CARD_TITLES["inappNoAds"], big)}
    </ShowNoAds>{bank_kit(x + no_ads + 10, row_y, list_width - no_ads - 10, big)}{bonuses}
    <Button name="back" x="{(width - 200) // 2}" y="{height - 100}" width="200" height="64" image="ui/button_normal.png" pressed="ui/button_pressed.png">
        <Event id="event_bank_finished"/>
        <Click cmd="layout" param="back"/>
        <Text name="back_text" width="200" height="64" font="bold_24" color="{WHITE}" align="C" text="MENU_BACK"/>
    </Button>
</Layout>
"""


def sale_goods(x, y, h, font, bonus_colour, colour=None, unit=74, bonus=60):
    """What a sale holds, on one line: the product's mana ("manna"), the unit and the bonus's
    extra mana ("abox", shown while the bonus runs)."""
    colour = colour or CREAM
    return f"""
            <Text name="manna" x="{x}" y="{y}" width="64" height="{h}" font="{font}" color="{colour}" align="E" no_format="1"/>
            <Text name="manna_unit" x="{x + 70}" y="{y}" width="{unit}" height="{h}" font="{font}" color="{colour}" align="W" text="SHOP_MANA_UNIT"/>
            <BonusPackWidget name="abox" x="{x + 70 + unit}" y="{y}" width="{bonus}" height="{h}" visible="0">
                <Widget name="small" width="{bonus}" height="{h}"><Text name="mana" width="{bonus}" height="{h}" font="{font}" color="{bonus_colour}" align="W" no_format="1"/></Widget>
            </BonusPackWidget>"""


def confirm_box(shape):
    width, height = SHAPES[shape][:2]
    x, y = (width - 640) // 2, (height - 300) // 2
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The sale's confirmation, written by tools/art/make_shop_art.py: the product on sale (the
     sale widget names the InAppWidget after it) with its mana, the bonus's extra mana and its
     price, and "Buy" (the middle answer). -->
<Dialog x="{x}" y="{y}" width="640" height="300" animate="EfxAlpha">
    <Image name="panel" image="panel.png" width="640" height="300" z="0"/>
    <Text name="message" x="40" y="30" width="560" height="40" font="bold_24" color="ff3a2a1a" align="C" text="SHOP_CONFIRM_SALE"/>
    <InAppWidget name="product" x="120" y="80" width="400" height="110">
        <Image name="icon" x="0" y="8" width="64" height="64" image="/shop/mana.png"/>{sale_goods(76, 16, 48, "bold_24", "ffb07010", "ff3a2a1a", unit=90)}
        <Text name="price" x="80" y="70" width="320" height="36" font="bold_24" color="ff3a2a1a" align="W"/>
    </InAppWidget>
    <Button name="middle" x="230" y="214" width="180" height="56" image="button_ok.png" pressed="button_ok_pressed.png">
        <!-- not "middle_text": the box keeps this caption when it is presented without texts -->
        <Text name="middle_caption" width="180" height="56" font="bold_18" color="ffffffff" align="C" text="SHOP_BUY"/>
    </Button>
    <Button name="close" x="592" y="8" width="40" height="40" image="close.png"/>
</Dialog>
"""


def pages(root):
    for shape in SHAPES:
        folder = os.path.join(root, "data", "aspect", shape)
        os.makedirs(os.path.join(folder, "message_box"), exist_ok=True)
        for name, text in (("shop.xml", shop_page(shape)), ("shop_money.xml", money_page(shape)),
                           (os.path.join("message_box", "message_box_confirm_inapp.xml"), confirm_box(shape))):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures(root)
    pages(root)


if __name__ == "__main__":
    main()
