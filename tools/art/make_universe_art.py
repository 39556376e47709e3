"""Pictures and data of the featured banners and of the catalogue of other games.

Pictures (data/resolution/1366x768/, the other resolutions fall back to it): three featured
banners "featured/banner_1..3.png" (360 x 90) and, per demo game of the catalogue, its banner,
two logos, icon, three screenshots and the button pictures under "universe/". Data: the
default banner list "data/featured/feature.xml", the catalogue "universe/universe.json" of every
aspect folder and the link keys of "data/links.plist". Standard library only."""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PICTURES = os.path.join(ROOT, "data", "resolution", "1366x768")
ASPECTS = ["1366x768", "1024x768", "768x1366"]

GAMES = [
    # key, id, main colour, second colour, buttons: (type, id, link key)
    ("uni_game1", "tesselzorvan", (70, 130, 200), (240, 200, 80),
     [(0, "zorvan_site", "zorvan_site"), (2, "zorvan_store", "zorvan_store"), (1, "zorvan_linux", "zorvan_linux")]),
    ("uni_game2", "tesselbrixt", (200, 90, 70), (90, 200, 150),
     [(2, "brixt_store", "brixt_store"), (0, "brixt_site", "brixt_site"), (1, "brixt_linux", "brixt_linux"),
      (1, "brixt_windows", "brixt_windows"), (1, "brixt_mac", "brixt_mac"), (1, "brixt_web", "brixt_web"),
      (1, "brixt_tablet", "brixt_tablet")]),
]
DESCRIPTIONS = {
    "tesselzorvan": ["Light the lamps of a sleeping city.", "Sixty puzzles of wires and switches.",
                     "Every level has a shorter way.", "Play it on the desktop or in the browser."],
    "tesselbrixt": ["Stack bricks into towers that stand.", "Wind, rain and shaky ground.",
                    "A builder's mode without limits.", "Seven ways to play it."],
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rounded(width, height, radius, inner):
    # inner(x, y) gives the colour inside a rounded rectangle; outside is clear
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
            return (0, 0, 0, 0)
        edge = min(x, y, width - 1 - x, height - 1 - y)
        r, g, b = inner(x, y)
        if edge < 3:
            r, g, b = mix((r, g, b), (255, 255, 255), 0.5)
        return (r, g, b, 255)
    return pixel


def banner(width, height, first, second, stripes):
    def inner(x, y):
        t = x / float(width)
        base = mix(first, second, t)
        wave = 0.5 + 0.5 * math.sin((x + y * 0.6) / float(width) * math.pi * stripes)
        return mix(base, (255, 255, 255), 0.15 * wave)
    return rounded(width, height, 14, inner)


def disc(size, colour, ring):
    def pixel(x, y):
        d = math.hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5)
        if d > size / 2.0 - 1:
            return (0, 0, 0, 0)
        if d > size / 2.0 - 5:
            return ring + (255,)
        return mix(colour, (255, 255, 255), 0.3 * (1 - d / (size / 2.0))) + (255,)
    return pixel


def screenshot(width, height, first, second, seed):
    def inner(x, y):
        cell = 20
        on = ((x // cell) * (seed + 3) + (y // cell) * (seed + 5)) % 4 == 0
        return mix(first, second, 0.7) if on else mix(first, (20, 24, 40), 0.6)
    return rounded(width, height, 8, inner)


def make_pictures():
    featured = [((60, 110, 190), (140, 60, 170), 3), ((200, 120, 40), (230, 200, 70), 5),
                ((40, 150, 120), (60, 90, 170), 4)]
    for i, (a, b, stripes) in enumerate(featured, start=1):
        write(os.path.join(PICTURES, "featured", "banner_%d.png" % i), png(360, 90, banner(360, 90, a, b, stripes)))
    for key, game, first, second, buttons in GAMES:
        folder = os.path.join(PICTURES, "universe", game)
        write(os.path.join(folder, "banner.png"), png(400, 120, banner(400, 120, first, second, 2)))
        write(os.path.join(folder, "logo_up.png"), png(320, 80, banner(320, 80, second, first, 1)))
        write(os.path.join(folder, "logo_bottom.png"), png(320, 40, banner(320, 40, first, first, 6)))
        write(os.path.join(folder, "icon.png"), png(96, 96, disc(96, first, second)))
        for n in range(1, 4):
            write(os.path.join(folder, "screenshot_%d.png" % n),
                  png(200, 120, screenshot(200, 120, first, second, n)))
        for kind, button_id, _ in buttons:
            shade = mix(first, second, 0.2 + 0.15 * (len(button_id) % 4))
            write(os.path.join(folder, button_id + ".png"), png(48, 48, disc(48, shade, (250, 250, 250))))
            write(os.path.join(folder, button_id + "_wide.png"),
                  png(170, 48, banner(170, 48, shade, mix(shade, (255, 255, 255), 0.4), 2)))


def make_data():
    featured = ['<Banners>']
    for i, target in enumerate(["tesselzorvan", "tesselbrixt", "reagent"], start=1):
        featured.append('    <banner id="feature_%d" url="https://games.reagent-game.example/%s" '
                        'image="featured/banner_%d.png" target="%s" priority="%d"/>'
                        % (i, target, i, target, 10000 + i))
    featured.append('</Banners>')
    write(os.path.join(ROOT, "data", "featured", "feature.xml"), ("\n".join(featured) + "\n").encode())

    ids = [key for key, _, _, _, _ in GAMES]
    orders, games, links = [], [], {}
    for key, game, _, _, buttons in GAMES:
        orders.append(json.dumps({"banners": [b[1] for b in buttons]}, separators=(",", ":")))
        folder = "universe/" + game + "/"
        record = {
            "id": game,
            "banner_uri": folder + "banner.png",
            "buttons": [{"type": kind, "id": button_id, "img_uri": folder + button_id + ".png",
                         "img_uri2": folder + button_id + "_wide.png", "click_uri": link}
                        for kind, button_id, link in buttons],
            "scr": [folder + "screenshot_%d.png" % n for n in range(1, 4)],
            "game_img": folder + "logo_up.png",
            "game_img2": folder + "logo_bottom.png",
            "icon": folder + "icon.png",
        }
        for n, text in enumerate(DESCRIPTIONS[game], start=1):
            record["desc%d" % n] = text
        games.append(json.dumps(record, separators=(",", ":"), ensure_ascii=False))
        for _, button_id, link in buttons:
            links[link] = "https://games.reagent-game.example/%s/%s" % (game, button_id)
    text = "\n".join([json.dumps({"ids": ids})] + orders + games) + "\n"
    for aspect in ASPECTS:
        write(os.path.join(ROOT, "data", "aspect", aspect, "universe", "universe.json"), text.encode("utf-8"))

    plist = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', '<dict>']
    for key in sorted(links):
        plist.append("    <key>%s</key>" % key)
        plist.append("    <string>%s</string>" % links[key])
    plist += ['</dict>', '</plist>']
    write(os.path.join(ROOT, "data", "links.plist"), ("\n".join(plist) + "\n").encode())


def column_buttons(prefix_x, count, first, step):
    rows = []
    for i in range(count):
        n = first + i * step
        rows.append('            <Button name="bpl%d" x="%d" y="%d" width="170" height="48">\n'
                    '                <Image name="pl%d" x="0" y="0" width="170" height="48"/>\n'
                    '            </Button>' % (n, prefix_x, i * 58, n))
    return "\n".join(rows)


def description(name, x, y, width, visible):
    texts = "\n".join('        <Text name="desc%d" x="110" y="%d" width="%d" height="28" font="regular_18" '
                      'color="fff0e6c8" align="W"/>' % (n, (n - 1) * 30, width - 110) for n in range(1, 5))
    return ('    <Widget name="%s" x="%d" y="%d" width="%d" height="120" visible="%d">\n'
            '        <Image name="icon" x="0" y="0" width="96" height="96"/>\n%s\n    </Widget>'
            % (name, x, y, width, visible, texts))


def screenshots(name, x, y, per_row, visible):
    shots = "\n".join('        <Image name="screenshot%d" x="%d" y="%d" width="200" height="120" '
                       'content_mode="AspectFit"/>' % (n, ((n - 1) % per_row) * 215, ((n - 1) // per_row) * 130)
                       for n in range(1, 4))
    return ('    <Widget name="%s" x="%d" y="%d" width="%d" height="260" visible="%d">\n%s\n    </Widget>'
            % (name, x, y, per_row * 215, visible, shots))


def platforms(name, x, y, two, visible):
    if two:
        inner = ('        <Widget name="left_platforms" x="0" y="0" width="170" height="290">\n%s\n        </Widget>\n'
                 '        <Widget name="right_platforms" x="190" y="0" width="170" height="290">\n%s\n        </Widget>'
                 % (column_buttons(0, 5, 1, 2), column_buttons(0, 5, 2, 2)))
    else:
        inner = ('        <Widget name="left_platforms" x="0" y="0" width="170" height="290">\n%s\n        </Widget>'
                 % column_buttons(0, 5, 1, 1))
    return ('    <Widget name="%s" x="%d" y="%d" width="360" height="300" visible="%d">\n%s\n    </Widget>'
            % (name, x, y, visible, inner))


def make_layouts():
    shapes = {
        # aspect: width, height, description (x, y, width), screenshots (x, y, per row),
        # platforms (x, y), main button (x, y)
        "1366x768": (1366, 768, (120, 230, 560), (120, 380, 3), (860, 230), (880, 560)),
        "1024x768": (1024, 768, (60, 230, 500), (60, 380, 2), (620, 230), (640, 560)),
        "768x1366": (768, 1366, (60, 260, 640), (60, 420, 3), (200, 720), (220, 1060)),
    }
    for aspect, (width, height, desc, shots, plat, main) in shapes.items():
        centre = width // 2
        parts = [
            '<!-- the page of one game of the catalogue "UniverseGame" (class UniverseGameLayout), written by',
            '     tools/art/make_universe_art.py: logos, icon and descriptions, screenshots, the main button and',
            '     the platform buttons in one column, or two for more than five buttons. -->',
            '<Layout>',
            '    <Text name="title" x="0" y="24" width="%d" height="44" font="title_32" color="fff0e6c8" align="C" '
            'text="UNIVERSE_TITLE"/>' % width,
            '    <Image name="logo_up" x="%d" y="80" width="320" height="80"/>' % (centre - 160),
            '    <Image name="logo_bottom" x="%d" y="%d" width="320" height="40"/>' % (centre - 160, height - 70),
            description("desc_1col", desc[0], desc[1], desc[2], 1),
            description("desc_2col", desc[0], desc[1], desc[2], 0),
            screenshots("screenshots_1col", shots[0], shots[1], shots[2], 1),
            screenshots("screenshots_2col", shots[0], shots[1], shots[2], 0),
            platforms("platforms_1col", plat[0], plat[1], False, 1),
            platforms("platforms_2col", plat[0], plat[1], True, 0),
            '    <Widget name="mainbut" x="%d" y="%d" width="170" height="48">' % main,
            '        <Button name="but_main_1" x="0" y="0" width="170" height="48">',
            '            <Image name="but_img_main_1" x="0" y="0" width="170" height="48"/>',
            '        </Button>',
            '    </Widget>',
            '    <Button name="back" x="24" y="%d" width="200" height="60" image="ui/button_normal.png" '
            'pressed="ui/button_pressed.png">' % (height - 84),
            '        <Text name="back_text" x="0" y="0" width="200" height="60" font="bold_24" color="fff0e6c8" '
            'align="C" text="BUTTON_BACK"/>',
            '        <Click cmd="layout" param="back"><Param value="crossfade"/></Click>',
            '    </Button>',
            '</Layout>',
        ]
        write(os.path.join(ROOT, "data", "aspect", aspect, "universe_game.xml"), ("\n".join(parts) + "\n").encode())


if __name__ == "__main__":
    make_pictures()
    make_data()
    make_layouts()
