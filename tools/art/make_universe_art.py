"""Pictures and data of the featured banners and of the catalogue of other games.

Pictures (data/resolution/1366x768/, the other resolutions fall back to it): three featured
banners "featured/banner_1..3.png" (360 x 90) and, per demo game of the catalogue, its banner,
two logos, icon, three screenshots and the button pictures under "universe/"; the pictures
with words again in Russian below "lang/RU/" (the game takes them while its texts are
Russian). Data: the
default banner list "data/featured/feature.xml", the catalogue "universe/universe.json" of every
aspect folder and the link keys of "data/links.plist". The banners, logos, icons and screenshots
show each game and its name, the buttons their platform and its name (canvas.py, motifs.py)."""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, shade  # noqa: E402
import motifs  # noqa: E402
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


TITLES = {"tesselzorvan": "Tessel Zorvan", "tesselbrixt": "Tessel Brixt", "reagent": "The Lab"}
TAGLINES = {"tesselzorvan": "Light the sleeping city", "tesselbrixt": "Towers of bricks",
            "reagent": "Mix the elements"}
# the platform buttons: id suffix -> caption
PLATFORMS = {"site": "Website", "store": "Get it", "linux": "Linux", "windows": "Windows",
             "mac": "Mac", "web": "Browser", "tablet": "Tablet"}
# The words on the pictures in the other languages of the texts: each such picture is written
# again below "lang/<code>/" of the pictures' folder, where the game takes it for that language
# (the systems' names stay as they are).
WORDS = {
    "EN": {"titles": TITLES, "taglines": TAGLINES, "platforms": PLATFORMS},
    "RU": {"titles": {"tesselzorvan": "Тессел Зорван", "tesselbrixt": "Тессел Брикст", "reagent": "Лаборатория"},
           "taglines": {"tesselzorvan": "Зажгите спящий город", "tesselbrixt": "Башни из кирпичей",
                        "reagent": "Смешивайте элементы"},
           "platforms": dict(PLATFORMS, site="Сайт", store="Скачать", web="Браузер", tablet="Планшет")},
}
INK = (30, 24, 36)
CREAM = (250, 244, 225)


def night_city(c, x, y, w, h, lit):
    """Tessel Zorvan's scene: a city at night under a starry sky, some windows lit."""
    c.rect(x, y, x + w, y + h, lambda px, py: mix((20, 30, 70), (60, 80, 150), (py - y) / float(h)))
    for i in range(int(w / 14)):
        c.star(x + (i * 37) % w, y + (i * 23) % max(1, int(h * 0.45)) + 4, 2.2, 0.9, 4, (255, 255, 220))
    c.circle(x + w * 0.82, y + h * 0.22, h * 0.12, (250, 245, 200))
    n = 7
    for i in range(n):
        bw = w / float(n)
        top = y + h * (0.38 + 0.25 * ((i * 5) % 3) / 3.0)
        bx = x + i * bw
        c.rect(bx + 1, top, bx + bw - 1, y + h, (30, 30, 50))
        rows = int((y + h - top - 8) / 12)
        for r in range(rows):
            for k in range(2):
                on = ((i * 3 + r * 7 + k * 5) % 10) < lit * 10
                c.rect(bx + bw * (0.2 + 0.4 * k), top + 6 + r * 12, bx + bw * (0.4 + 0.4 * k), top + 12 + r * 12,
                       (255, 215, 90) if on else (60, 60, 90))


def brick_towers(c, x, y, w, h, seed):
    """Tessel Brixt's scene: towers of bricks on grass under a day sky."""
    c.rect(x, y, x + w, y + h, lambda px, py: mix((120, 190, 245), (200, 235, 255), (py - y) / float(h)))
    c.circle(x + w * 0.15, y + h * 0.2, h * 0.1, (255, 220, 80))
    c.rect(x, y + h * 0.86, x + w, y + h, (90, 170, 70))
    bh = h * 0.1
    bw = bh * 2
    for t in range(3):
        tx = x + w * (0.3 + 0.25 * t)
        levels = 4 + (t * 2 + seed) % 4
        for level in range(levels):
            off = (bw / 2.0) * (level % 2) - bw / 2.0
            by = y + h * 0.86 - (level + 1) * bh
            for k in range(2):
                bx = tx + off + k * bw - bw / 2.0
                c.rect(bx, by, bx + bw, by + bh, (60, 30, 20))
                c.rect(bx + 1, by + 1, bx + bw - 1, by + bh - 1,
                       [(210, 90, 60), (230, 170, 60), (90, 140, 210)][(level + k + t) % 3])


def scene(c, game, x, y, w, h, n=0):
    if game == "tesselzorvan":
        night_city(c, x, y, w, h, 0.3 + 0.2 * n)
    elif game == "tesselbrixt":
        brick_towers(c, x, y, w, h, n)
    else:
        c.rect(x, y, x + w, y + h, lambda px, py: mix((40, 30, 80), (110, 60, 140), (py - y) / float(h)))
        for i, e in enumerate(["water", "fire", "earth", "air", "steam", "lightning"]):
            motifs.draw(c, e, x + 8 + i * (w - 16) / 6.0, y + h * 0.3, min(h * 0.6, (w - 16) / 6.0))


def titled_banner(game, width, height, words=WORDS["EN"]):
    """A banner: the game's scene with its name and tagline in a band along the left."""
    c = Canvas(width, height, 2)
    scene(c, game, 0, 0, width, height)
    c.clip_rounded(12)
    # a light plate with dark writing: no part of the banner is near black
    # the tagline as large as the plate lets it be: the portrait main menu shows the banner at a
    # little more than half its size, where it keeps the portrait pages' reading size
    c.rounded(6, height * 0.12, width * 0.7, height * 0.88, 10, (250, 244, 225, 225))
    c.text(words["titles"][game], width * 0.36, height * 0.36, height * 0.26, (70, 45, 90), max_width=width * 0.64)
    c.text(words["taglines"][game], width * 0.36, height * 0.7, height * 0.2, (160, 70, 40), font="regular",
           max_width=width * 0.64)
    return c.pixel()


def logo(game, width, height, big, words=WORDS["EN"]):
    c = Canvas(width, height, 2)
    if big:
        c.text(words["titles"][game], width / 2.0, height / 2.0, height * 0.55, CREAM, outline=INK,
               max_width=width - 8, outline_width=3)
    else:
        c.text(words["taglines"][game], width / 2.0, height / 2.0, height * 0.5, (255, 220, 120), font="regular",
               outline=INK, max_width=width - 8)
    return c.pixel()


def game_icon(game, size):
    c = Canvas(size, size, 2)
    scene(c, game, 0, 0, size, size, 1)
    if game == "tesselzorvan":
        motifs.draw(c, "lantern", size * 0.2, size * 0.12, size * 0.6)
    c.clip_rounded(size * 0.2)
    return c.pixel()


def shot(game, width, height, n):
    c = Canvas(width, height, 2)
    scene(c, game, 0, 0, width, height, n)
    c.rect(0, 0, width, 3, CREAM)
    c.rect(0, height - 3, width, height, CREAM)
    c.rect(0, 0, 3, height, CREAM)
    c.rect(width - 3, 0, width, height, CREAM)
    return c.pixel()


def platform_symbol(c, kind, x, y, s):
    b = motifs.Box(c, x, y, s)
    if kind in ("site", "web"):
        b.circ(0.5, 0.5, 0.4, (90, 160, 230))
        b.c.ellipse(*b.p(0.5, 0.5), b.d(0.16), b.d(0.4), (170, 220, 255))
        b.line(0.1, 0.5, 0.9, 0.5, 0.04, INK, 0)
        b.line(0.5, 0.1, 0.5, 0.9, 0.04, INK, 0)
    elif kind == "store":
        b.rnd(0.16, 0.34, 0.84, 0.9, 0.06, (240, 170, 50))
        b.c.arc(*b.p(0.5, 0.36), b.d(0.17), math.pi, 2 * math.pi, b.d(0.07), INK)
        b.star(0.5, 0.62, 0.16, 0.07, 5, (255, 250, 220), 0.02)
    elif kind == "tablet":
        b.rnd(0.22, 0.08, 0.78, 0.92, 0.08, (70, 80, 100))
        b.rnd(0.28, 0.16, 0.72, 0.8, 0.02, (150, 210, 250), 0)
        b.c.circle(*b.p(0.5, 0.86), b.d(0.03), (200, 200, 210))
    else:  # desktop systems: a monitor with the system's initial
        b.rnd(0.08, 0.14, 0.92, 0.72, 0.06, (70, 80, 100))
        b.rnd(0.14, 0.2, 0.86, 0.66, 0.02, (150, 210, 250), 0)
        b.poly([(0.4, 0.72), (0.6, 0.72), (0.66, 0.88), (0.34, 0.88)], (70, 80, 100))
        c.text(PLATFORMS[kind][:1], *b.p(0.5, 0.43), b.d(0.36), INK)


def platform_kind(button_id):
    return button_id.split("_", 1)[1]


def platform_button(button_id, width, height, colour, words=WORDS["EN"]):
    kind = platform_kind(button_id)
    c = Canvas(width, height, 2)
    r = min(width, height) / 2.0 if width == height else 12
    c.rounded(0, 0, width, height, r, CREAM)
    c.rounded(3, 3, width - 3, height - 3, r - 3,
              lambda x, y: mix(shade(colour, 1.25), shade(colour, 0.7), y / float(height)))
    if width == height:
        platform_symbol(c, kind, width * 0.14, height * 0.14, width * 0.72)
    else:
        platform_symbol(c, kind, 8, 6, height - 12)
        c.text(words["platforms"][kind], (height + width) / 2.0 - 2, height / 2.0, height * 0.4, CREAM, outline=INK,
               max_width=width - height - 10)
    return c.pixel()


def make_pictures():
    for i, game in enumerate(["tesselzorvan", "tesselbrixt", "reagent"], start=1):
        write(os.path.join(PICTURES, "featured", "banner_%d.png" % i), png(360, 90, titled_banner(game, 360, 90)))
    for key, game, first, second, buttons in GAMES:
        folder = os.path.join(PICTURES, "universe", game)
        write(os.path.join(folder, "banner.png"), png(400, 120, titled_banner(game, 400, 120)))
        write(os.path.join(folder, "logo_up.png"), png(320, 80, logo(game, 320, 80, True)))
        write(os.path.join(folder, "logo_bottom.png"), png(320, 40, logo(game, 320, 40, False)))
        write(os.path.join(folder, "icon.png"), png(96, 96, game_icon(game, 96)))
        for n in range(1, 4):
            write(os.path.join(folder, "screenshot_%d.png" % n), png(200, 120, shot(game, 200, 120, n)))
        for kind, button_id, _ in buttons:
            colour = (60, 150, 80) if kind == 2 else mix(first, second, 0.25)
            write(os.path.join(folder, button_id + ".png"), png(48, 48, platform_button(button_id, 48, 48, colour)))
            write(os.path.join(folder, button_id + "_wide.png"),
                  png(170, 48, platform_button(button_id, 170, 48, colour)))
    make_language_pictures()


def make_language_pictures():
    """The pictures with words again in each other language, below "lang/<code>/": the
    featured banners, the catalogue's banners (the credits show them), logos and the platform
    buttons whose captions differ."""
    for code, words in sorted(WORDS.items()):
        if code == "EN":
            continue
        out = os.path.join(PICTURES, "lang", code)
        for i, game in enumerate(["tesselzorvan", "tesselbrixt", "reagent"], start=1):
            write(os.path.join(out, "featured", "banner_%d.png" % i), png(360, 90, titled_banner(game, 360, 90, words)))
        for key, game, first, second, buttons in GAMES:
            folder = os.path.join(out, "universe", game)
            write(os.path.join(folder, "banner.png"), png(400, 120, titled_banner(game, 400, 120, words)))
            write(os.path.join(folder, "logo_up.png"), png(320, 80, logo(game, 320, 80, True, words)))
            write(os.path.join(folder, "logo_bottom.png"), png(320, 40, logo(game, 320, 40, False, words)))
            for kind, button_id, _ in buttons:
                if words["platforms"][platform_kind(button_id)] == PLATFORMS[platform_kind(button_id)]:
                    continue
                colour = (60, 150, 80) if kind == 2 else mix(first, second, 0.25)
                write(os.path.join(folder, button_id + "_wide.png"),
                      png(170, 48, platform_button(button_id, 170, 48, colour, words)))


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
            '     tools/art/make_universe_art.py: the night-blue ground, logos, icon and descriptions, screenshots,',
            '     the main button and the platform buttons (pictures with their captions) in one column, or two',
            '     for more than five buttons. -->',
            '<Layout>',
            '    <RectWidget name="background" x="0" y="0" width="%d" height="%d" color="FF1E2A44"/>' % (width, height),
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
