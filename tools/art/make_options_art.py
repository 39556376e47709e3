#!/usr/bin/env python3
"""Writes the spinner picture of the wait screens (interface/waiting.png, a ring of twelve dots
fading round; their dimmed backdrop is the message boxes' message_box/semiblack.png of
tools/art/make_dialog_art.py). PNG files made with the standard library only. Also writes the
layouts of the options, language and PIN pages of the three designs
(data/aspect/<design>/options.xml, language.xml, pin_code.xml).

    tools/art/make_options_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; the 4:3 and portrait
folders fall back to it. Switches are pairs of buttons at one place: "_on" with a green mark
(ON_MARK) and "_off" with a red one (OFF_MARK), so tests can tell them apart with a pixel probe
at the mark (MARK_* below, relative to the button).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SPINNER = 96
DOTS = 12


def spinner(x, y):
    cx = cy = SPINNER / 2
    for i in range(DOTS):
        a = 2 * math.pi * i / DOTS
        dx = cx + math.cos(a) * 34 - (x + 0.5)
        dy = cy + math.sin(a) * 34 - (y + 0.5)
        if dx * dx + dy * dy <= 7.5 * 7.5:
            shade = 90 + 165 * i // (DOTS - 1)
            return (shade, shade, 255, 255)
    return (0, 0, 0, 0)


def write(path, width, height, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(width, height, pixel))


ON_MARK = "ff30c050"
OFF_MARK = "ffd03030"
BUTTON_W, BUTTON_H = 160, 60
MARK_X, MARK_Y, MARK_W, MARK_H = 12, 18, 24, 24
LANGUAGE_W = 130
CLOUD_W = 160
# the portrait page's cloud buttons share their row with the three social buttons
PORTRAIT_CLOUD_W = 140

# design -> (width, height, portrait)
DESIGNS = {"1366x768": (1366, 768, False), "1024x768": (1024, 768, False), "768x1366": (768, 1366, True)}

# switch rows: button stem, label key
ROWS = [("sound", "OPTIONS_SOUND"), ("voice", "OPTIONS_VOICE"), ("music", "OPTIONS_MUSIC"),
        ("notifications", "OPTIONS_NOTIFICATIONS"), ("vibration", "OPTIONS_VIBRATION"),
        ("ads", "OPTIONS_ADS"), ("fullscreen", "OPTIONS_FULLSCREEN"), ("kids", "OPTIONS_KIDS")]


def text(name, x, y, w, h, key, font="bold_24", colour="ffffffff", align="W"):
    return ('<Text name="%s" x="%d" y="%d" width="%d" height="%d" font="%s" color="%s" align="%s" text="%s"/>'
            % (name, x, y, w, h, font, colour, align, key))


def switch(stem, state, x, y):
    # the advertisement pair is reversed: "ads_off" (press to switch them off) shows while on
    looks_on = (state == "on") != (stem == "ads")
    mark = ON_MARK if looks_on else OFF_MARK
    key = "OPTIONS_ON" if looks_on else "OPTIONS_OFF"
    return ('<Button name="%s_%s" x="%d" y="%d" width="%d" height="%d" image="ui/button_normal.png" '
            'pressed="ui/button_pressed.png">\n'
            '            <RectWidget name="mark" x="%d" y="%d" width="%d" height="%d" color="%s"/>\n'
            '            %s\n        </Button>'
            % (stem, state, x, y, BUTTON_W, BUTTON_H, MARK_X, MARK_Y, MARK_W, MARK_H, mark,
               text("state", 40, 0, BUTTON_W - 48, BUTTON_H, key, align="C")))


def plain_button(name, x, y, w, key, click):
    return ('<Button name="%s" x="%d" y="%d" width="%d" height="%d" image="ui/button_normal.png" '
            'pressed="ui/button_pressed.png">\n            %s\n            %s\n        </Button>'
            % (name, x, y, w, BUTTON_H, click, text(name + "_text", 8, 0, w - 16, BUTTON_H, key, align="C")))


def language_button(name, x, y, label):
    return ('<Button name="%s" x="%d" y="%d" width="%d" height="%d" image="ui/button_normal.png" '
            'pressed="ui/button_pressed.png">\n'
            '                <RectWidget name="ON" x="0" y="%d" width="%d" height="8" color="%s"/>\n'
            '                <RectWidget name="OFF" x="0" y="%d" width="%d" height="8" color="ff505050"/>\n'
            '                %s\n            </Button>'
            % (name, x, y, LANGUAGE_W, BUTTON_H, BUTTON_H - 8, LANGUAGE_W, ON_MARK, BUTTON_H - 8, LANGUAGE_W,
               '<Text name="code" x="0" y="0" width="%d" height="52" font="bold_18" color="ffffffff" '
               'align="C" text="%s"/>' % (LANGUAGE_W, label)))


def options_layout(width, height, portrait):
    lines = ["<!-- The options page; written by tools/art/make_options_art.py. Each switch is a pair of",
             "     buttons at one place; the page shows one of them. -->", "<Layout>",
             '    <RectWidget name="background" x="0" y="0" width="%d" height="%d" color="FF1E4430" z="0"/>'
             % (width, height),
             "    " + text("title", 0, 40 if portrait else 24, width, 70, "OPTIONS_TITLE", font="title_48",
                          colour="fff0e6c8", align="C")]
    if portrait:
        label_x, button_x, top, step = 60, 460, 190, 86
    else:
        label_x = 60 if width < 1200 else 140
        button_x, top, step = label_x + 320, 120, 64
    for i, (stem, key) in enumerate(ROWS):
        y = top + i * step
        lines.append("    " + text(stem + "_label", label_x, y, 310, BUTTON_H, key))
        lines.append("    " + switch(stem, "on", button_x, y))
        lines.append("    " + switch(stem, "off", button_x, y))
    if portrait:
        right_x, right_top = label_x, top + (len(ROWS) + 1) * step
    else:
        right_x, right_top = button_x + BUTTON_W + (60 if width < 1200 else 120), top
    # social connections: check buttons, direct children of the page
    for i, network in enumerate(["facebook", "twitter", "googleplus"]):
        x = right_x + i * 120
        lines.append('    <CheckButton name="%s" x="%d" y="%d" width="100" height="%d">' % (network, x, right_top, BUTTON_H))
        lines.append('        <RectWidget name="on" width="100" height="%d" color="ff3b5998"/>' % BUTTON_H)
        lines.append('        <RectWidget name="off" width="100" height="%d" color="ff404850"/>' % BUTTON_H)
        lines.append("        " + text("label", 0, 0, 100, BUTTON_H, "OPTIONS_" + network.upper(), font="bold_18",
                                        align="C"))
        lines.append("    </CheckButton>")
    y = right_top + step + 10
    if not portrait:
        lines.append("    " + text("language_label", right_x, y, 300, 40, "OPTIONS_LANGUAGE"))
        lines.append('    <Widget name="field" x="%d" y="%d" width="%d" height="%d">'
                     % (right_x, y + 44, 2 * LANGUAGE_W + 20, BUTTON_H))
        lines.append("        " + language_button("language_EN", 0, 0, "EN"))
        lines.append("        " + language_button("language_RU", LANGUAGE_W + 20, 0, "RU"))
        lines.append("    </Widget>")
        y += 44 + step + 10
    lines.append("    " + plain_button("to_language", right_x, y, 340, "OPTIONS_LANGUAGE_PAGE",
                                       '<Click cmd="layout" param="Language"><Param value="crossfade"/></Click>'))
    lines.append("    " + plain_button("to_credits", right_x, y + step, 340, "MENU_CREDITS",
                                       '<Click cmd="layout" param="Credits"><Param value="crossfade2"/></Click>'))
    # bonus notifications (hidden unless the program has a remote-notification manager): below
    # the switches on the portrait page, below the buttons of the right column on the others;
    # the pair lies inside the row's box, where it takes clicks
    if portrait:
        bonus_x, bonus_y, bonus_label_w, bonus_button_x = label_x, top + len(ROWS) * step, 310, button_x - label_x
    else:
        # (narrower on the 4:3 page, where the right column starts 600 units in: the switch
        # keeps clear of the window's side)
        bonus_label_w = 240 if width >= 1200 else 200
        bonus_x, bonus_y, bonus_button_x = right_x, y + 2 * step + 16, bonus_label_w + 10
    lines.append('    <Widget name="bonus" x="%d" y="%d" width="%d" height="%d">'
                 % (bonus_x, bonus_y, bonus_button_x + BUTTON_W, BUTTON_H))
    lines.append("        " + text("bonus_label", 0, 0, bonus_label_w, BUTTON_H, "OPTIONS_BONUS"))
    lines.append("        " + switch("bonus", "on", bonus_button_x, 0).replace("\n", "\n    "))
    lines.append("        " + switch("bonus", "off", bonus_button_x, 0).replace("\n", "\n    "))
    lines.append("    </Widget>")
    # the cloud saves: beside the social buttons on the portrait page, as far from the right
    # side as the page's left column is from the left one (narrower buttons there), under the
    # bonus row on the others; the badge sits on the corner of the first button
    cloud_w, cloud_gap = (PORTRAIT_CLOUD_W, 16) if portrait else (CLOUD_W, 20)
    cloud_x, cloud_y = ((width - label_x - 2 * cloud_w - cloud_gap, right_top) if portrait
                        else (right_x, bonus_y + step + 10))
    lines.append('    <CloudSyncControl name="cloud_sync" x="%d" y="%d" width="%d" height="%d">'
                 % (cloud_x, cloud_y, 2 * cloud_w + cloud_gap, BUTTON_H))
    for i, (name, key) in enumerate([("cloud", "OPTIONS_CLOUD"), ("cloud_steam", "OPTIONS_CLOUD_STEAM")]):
        lines.append("        " + plain_button(name, i * (cloud_w + cloud_gap), 0, cloud_w, key, "")
                     .replace("\n            \n", "\n").replace('font="bold_24"', 'font="bold_18"').replace("\n", "\n    "))
    lines.append('        <Image name="badge" x="%d" y="-10" width="28" height="28" image="interface/cloud_badge.png"/>'
                 % (cloud_w - 20))
    lines.append("    </CloudSyncControl>")
    lines.append("    " + plain_button("back", 40, height - 120, 240, "MENU_BACK",
                                       '<Click cmd="layout" param="back"><Param value="crossfade2"/></Click>'))
    # the build's identity line
    if portrait:
        line_x, line_y, line_w = 40, height - 50, 700
    else:
        line_x, line_y, line_w = 300, height - 104, 1040 if width >= 1200 else 700
    lines.append("    <!-- the build's identity line -->")
    lines.append('    <ProductID name="product_id_line" x="%d" y="%d" width="%d" height="36">' % (line_x, line_y, line_w))
    lines.append("        " + text("caption", 0, 0, 110, 36, "PRODUCT_ID_CAPTION", font="regular_18", colour="ffc8d2e6"))
    lines.append('        <Text name="value" x="110" y="0" width="%d" height="36" font="regular_18" color="ffc8d2e6" '
                 'align="W"/>' % (line_w - 110))
    lines.append("    </ProductID>")
    lines.append("</Layout>")
    return "\n".join(lines) + "\n"


def language_layout(width, height, portrait):
    field_w = 2 * LANGUAGE_W + 40
    fx = (width - field_w) // 2
    fy = height // 2 - 100
    return "\n".join([
        "<!-- The language page; written by tools/art/make_options_art.py. The buttons of \"field\" are",
        "     named with the language codes; \"confirm\" sends \"language_change\" to the page. -->",
        "<Layout>",
        '    <RectWidget name="background" x="0" y="0" width="%d" height="%d" color="FF2A2444" z="0"/>' % (width, height),
        "    " + text("title", 0, 120, width, 70, "LANGUAGE_TITLE", font="title_48", colour="fff0e6c8", align="C"),
        '    <Widget name="field" x="%d" y="%d" width="%d" height="%d">' % (fx, fy, field_w, BUTTON_H),
        "        " + language_button("EN", 0, 0, "EN"),
        "        " + language_button("RU", LANGUAGE_W + 40, 0, "RU"),
        "    </Widget>",
        "    " + plain_button("confirm", (width - 300) // 2, fy + 140, 300, "LANGUAGE_CONFIRM",
                              '<Click cmd="language_change" handler="cur_layout"/>'),
        "    " + plain_button("back", 40, height - 120, 240, "MENU_BACK",
                              '<Click cmd="layout" param="back"><Param value="crossfade"/></Click>'),
        "</Layout>", ""])


def pin_layout(width, height, portrait):
    places_w = 4 * 130 - 20
    px = (width - places_w) // 2
    py = 260 if portrait else 150
    gx = (width - 600) // 2
    gy = py + 220
    lines = ["<!-- The kids-mode PIN page; written by tools/art/make_options_art.py. Digits are the",
             "     element pictures the page puts on the buttons element_0 to element_9; each entered",
             "     digit shows in the next place, place3 first. -->", "<Layout>",
             '    <RectWidget name="background" x="0" y="0" width="%d" height="%d" color="FF1E3044" z="0"/>' % (width, height)]
    for mode in range(3):
        lines.append("    " + text("title_%d" % mode, 0, py - 110, width, 70, "PINCODE_TITLE_%d" % mode,
                                    font="title_32", colour="fff0e6c8", align="C"))
    for i in range(4):
        index = 3 - i
        lines.append('    <ElementSlot name="place%d" x="%d" y="%d" width="110" height="130">' % (index, px + i * 130, py))
        lines.append('        <RectWidget name="frame" x="0" y="0" width="110" height="130" color="ff33485e"/>')
        lines.append('        <Widget name="element" x="5" y="5" width="100" height="120"/>')
        lines.append("    </ElementSlot>")
    lines.append('    <Grid name="digits" x="%d" y="%d" width="600" height="300" grid_type="horizontal" '
                 'cell_width="120" cell_height="140">' % (gx, gy))
    for d in range(10):
        lines.append('        <Button name="element_%d" width="100" height="120"/>' % d)
    lines.append("    </Grid>")
    lines.append("    " + plain_button("back", 40, height - 120, 240, "MENU_BACK",
                                       '<Click cmd="layout" param="back"><Param value="crossfade"/></Click>'))
    lines.append("</Layout>")
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "resolution", "1366x768")
    write(os.path.join(out, "interface", "waiting.png"), SPINNER, SPINNER, spinner)
    print("wait-screen spinner written to %s" % out)
    if len(sys.argv) > 1:
        return
    for design, (width, height, portrait) in DESIGNS.items():
        folder = os.path.join(ROOT, "data", "aspect", design)
        for name, make in (("options.xml", options_layout), ("language.xml", language_layout),
                           ("pin_code.xml", pin_layout)):
            with open(os.path.join(folder, name), "w") as f:
                f.write(make(width, height, portrait))
    print("options, language and PIN layouts written for %s" % ", ".join(DESIGNS))


if __name__ == "__main__":
    main()
