#!/usr/bin/env python3
"""Writes the element and group pictures of the demo game: one cell per element on picture
sheets with the element-images description, the frame pictures of every frame kind, the
substrate, the quest mark, and one cell per group with the group-images description and its
background colour. Each element is drawn as its subject and each group as its theme with its
name (motifs.py, canvas.py); the frames stay plain borders.

    tools/art/make_elements.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository; element names and groups
are read from data/episodes/*/elements.xml. The 4:3 and portrait folders
(data/resolution/1024x768 and 768x1366), whose pictures fall back to the 1366x768 ones, get the
two descriptions as well, since they are read from the chosen resolution folder only. The frame colours are distinct so that tests can
tell the kinds apart with a pixel probe (see FRAME_COLOURS). With the default folder the layout
row of the harness's elements page is written too (data/aspect/1366x768/harness_elements.xml).
"""
import glob
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas  # noqa: E402
import motifs  # noqa: E402
from pictures import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

CELL = 80            # element cell on the sheets
FRAME_W, FRAME_H = 100, 120   # frame pictures (the element picture's natural size)
COLUMNS = 8          # cells per sheet row
ROWS = 6             # rows per sheet
GROUP_CELL = 120

CLEAR = (0, 0, 0, 0)
# frame kind -> (picture, border colour); border width 6
FRAME_COLOURS = {
    "border_solid": (40, 90, 200, 255),
    "border_dotted": (40, 170, 60, 255),
    "border_gray": (128, 128, 128, 255),
    "border_orange": (240, 140, 20, 255),
    "border_select": (250, 230, 40, 255),
    "border_overflow": (230, 230, 250, 255),
}
SHADOW = (0, 0, 0, 110)
SUBSTRATE = (255, 255, 255, 255)   # tinted with the group colour when drawn
QUEST = (200, 40, 160, 255)
# caption colour of each frame kind in the description: light, drawn over a dark shadow
CAPTION = {"Solid": "fff8f0e0", "NoPair": "ffc8f0c8", "Final": "ffe0e0e0", "Ghost": "ffffd8a0",
           "Dublicate": "ffe0e0e0", "Transparency": "fff8f0e0"}

# group colours, each dark enough for the light element names written on its cards
GROUP_COLOURS = [
    (60, 120, 220), (220, 80, 60), (70, 170, 90), (185, 125, 15), (150, 90, 200),
    (40, 180, 190), (200, 110, 150), (140, 110, 70), (100, 100, 110), (240, 140, 60),
]
# elements of no game that the kids-mode PIN page shows as its ten digits (exact names)
PIN_DIGIT_ELEMENTS = ["Human", "Air", "Earth", "Fire", "Life", "Metal", "Tree", "Water", "Fish", "Book"]

def element_cell(name):
    """pixel(x, y) of one element picture of CELL x CELL: the element's subject (motifs.py)."""
    c = Canvas(CELL, CELL)
    motifs.draw(c, name, 3, 3, CELL - 6)
    return c.pixel()


def sheet(names):
    cells = {name: element_cell(name) for name in names}
    width, height = COLUMNS * CELL, ROWS * CELL

    def pixel(x, y):
        i = (y // CELL) * COLUMNS + x // CELL
        if i >= len(names):
            return CLEAR
        return cells[names[i]](x % CELL, y % CELL)
    return width, height, pixel


def group_cell(group, colour):
    """pixel(x, y) of one group picture of GROUP_CELL: a tile of the group's colour with its theme
    (two or three of its members) and a light band where the game writes its name."""
    r, g, b = colour
    c = Canvas(GROUP_CELL, GROUP_CELL)
    s = GROUP_CELL
    c.rounded(0, 0, s, s, 12, (r // 2, g // 2, b // 2))
    c.rounded(4, 4, s - 4, s - 4, 9, (r, g, b))     # one flat colour: pages and tests find the group by it
    motifs.group_theme(c, group, 24, 2, s - 48)
    # the caption band: the picture carries no words, the game writes the group's name in the
    # player's language over this band (GroupImage's caption: from 2/3 of the height down, an
    # eighth of it high and 4 units more, in the light caption colour of the frames)
    top = 2 * s // 3 - 6
    c.rounded(4, top, s - 4, top + s // 8 + 10, 7, (r // 3, g // 3, b // 3, 235))
    return c.pixel()


def group_names():
    """Group name -> its English caption from the localisation (the group id when there is none)."""
    path = os.path.join(ROOT, "data", "localization", "EN", "game_elements.xml")
    names = {}
    if os.path.exists(path):
        for e in ET.parse(path).getroot().iter("String"):
            names[e.get("name", "")] = (e.text or "").strip()
    return names


GROUP_NAMES = group_names()


def border(colour, dotted=False, width=6):
    def pixel(x, y):
        edge = x < width or y < width or x >= FRAME_W - width or y >= FRAME_H - width
        if not edge:
            return CLEAR
        if dotted and ((x + y) // 8) % 2:
            return CLEAR
        return colour
    return pixel


def shadow(x, y):
    # a dark strip along the inside of the frame's right and bottom edges
    right = FRAME_W - 10 <= x < FRAME_W - 6 and 10 <= y < FRAME_H - 6
    bottom = FRAME_H - 10 <= y < FRAME_H - 6 and 10 <= x < FRAME_W - 6
    return SHADOW if right or bottom else CLEAR


def substrate(x, y):
    return SUBSTRATE if 6 <= x < FRAME_W - 6 and 6 <= y < FRAME_H - 6 else CLEAR


def quest_mark(x, y):
    # a small diamond in the top-right corner of the frame
    u, v = x - (FRAME_W - 16), y - 16
    return QUEST if abs(u) + abs(v) <= 9 else CLEAR


def read_game():
    """Element names (in first-seen order) and name -> (group, quest) of the demo game."""
    names, info, groups = [], {}, []
    for path in sorted(glob.glob(os.path.join(ROOT, "data", "episodes", "*", "elements.xml"))):
        for e in ET.parse(path).getroot().iter("Element"):
            name = (e.text or "").strip()
            group = e.get("group", "")
            if not name or not group:
                continue
            if group not in groups:
                groups.append(group)
            if name in info:
                continue
            names.append(name)
            quest = e.get("quest", "").lower() in ("true", "1", "yes")
            info[name] = (group, quest)
    return names, info, sorted(groups)


def write(path, width, height, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(width, height, pixel))


HARNESS_ROW = """<Widget name="layout_row" x="0" y="0" width="1024" height="768">
    <!-- Element widgets as a layout places them (the harness's elements page, second row):
         no frame word (solid), the four other frame words, the name hidden, and a widget that
         takes the element to show from the message list "harness_element". -->
%s</Widget>
"""


def harness_row():
    widgets = [('solid', 'element="fire"'), ('no_pair', 'element="fire" frame="noPair"'),
               ('final', 'element="fire" frame="final"'), ('ghost', 'element="fire" frame="ghost"'),
               ('transparency', 'element="fire" frame="transparency"'),
               ('nameless', 'element="fire" show_name="0"'),
               ('queued', 'element="water" queue_key="harness_element"')]
    lines = "".join('    <ElementWidget name="%s" x="%d" y="470" %s/>\n' % (name, 14 + 125 * i, attrs)
                    for i, (name, attrs) in enumerate(widgets))
    return HARNESS_ROW % lines


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "resolution", "1366x768")
    names, info, groups = read_game()
    for name in PIN_DIGIT_ELEMENTS:
        if name not in info:
            names.append(name)
            info[name] = ("", False)
    per_sheet = COLUMNS * ROWS
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Element pictures of the demo game; written by tools/art/make_elements.py -->",
             "<Background>", '    <Size width="%d" height="%d"/>' % (CELL, CELL)]
    for s in range(0, len(names), per_sheet):
        chunk = names[s:s + per_sheet]
        file = "elements_%d.png" % (s // per_sheet)
        write(os.path.join(out, "elements", file), *sheet(chunk))
        for i, name in enumerate(chunk):
            extra = ' addition="quest_mark.png"' if info[name][1] else ""
            lines.append('    <Layer name="%s" x="%d" y="%d" path="%s"%s/>' %
                         (name, i % COLUMNS, i // COLUMNS, file, extra))
    lines.append("</Background>")
    lines.append('<Layout color="ff000000">')
    kinds = [("Solid", "border_solid"), ("NoPair", "border_dotted"), ("Final", "border_gray"),
             ("Ghost", "border_orange"), ("Dublicate", "border_gray"), ("Transparency", None),
             ("Shadow", "border_shadow"), ("SelectBorder", "border_select"),
             ("Substrate", "substrate"), ("Overflow", "border_overflow")]
    for tag, picture in kinds:
        attrs = ""
        if picture:
            attrs += ' image="elements/%s.png"' % picture
        if tag in CAPTION:
            attrs += ' color="%s"' % CAPTION[tag]
        lines.append("    <%s%s/>" % (tag, attrs))
    lines.append("</Layout>")
    with open(os.path.join(out, "elements", "elements.xml"), "w") as f:
        f.write("\n".join(lines) + "\n")

    for picture, colour in FRAME_COLOURS.items():
        write(os.path.join(out, "elements", picture + ".png"), FRAME_W, FRAME_H,
              border(colour, dotted=(picture == "border_dotted"),
                     width=3 if picture == "border_overflow" else 6))
    write(os.path.join(out, "elements", "border_shadow.png"), FRAME_W, FRAME_H, shadow)
    write(os.path.join(out, "elements", "substrate.png"), FRAME_W, FRAME_H, substrate)
    write(os.path.join(out, "elements", "quest_mark.png"), FRAME_W, FRAME_H, quest_mark)

    # groups: one sheet, one cell each, with the group's background colour
    gcols = 4
    grows = (len(groups) + gcols - 1) // gcols

    gcells = [group_cell(group, GROUP_COLOURS[i % len(GROUP_COLOURS)]) for i, group in enumerate(groups)]

    def group_pixel(x, y):
        i = (y // GROUP_CELL) * gcols + x // GROUP_CELL
        if i >= len(groups):
            return CLEAR
        return gcells[i](x % GROUP_CELL, y % GROUP_CELL)
    write(os.path.join(out, "groups", "groups_0.png"), gcols * GROUP_CELL, grows * GROUP_CELL, group_pixel)
    glines = ['<?xml version="1.0" encoding="utf-8"?>',
              "<!-- Group pictures of the demo game; written by tools/art/make_elements.py -->",
              "<Background>", '    <Size width="%d" height="%d"/>' % (GROUP_CELL, GROUP_CELL)]
    for i, group in enumerate(groups):
        r, g, b = GROUP_COLOURS[i % len(GROUP_COLOURS)]
        glines.append('    <Layer name="%s" x="%d" y="%d" path="groups_0.png" bgcolor="ff%02x%02x%02x"/>' %
                      (group, i % gcols, i // gcols, r, g, b))
    glines += ["</Background>"]
    with open(os.path.join(out, "groups", "groups.xml"), "w") as f:
        f.write("\n".join(glines) + "\n")
    if len(sys.argv) <= 1:
        with open(os.path.join(ROOT, "data", "aspect", "1366x768", "harness_elements.xml"), "w") as f:
            f.write(harness_row())
        for folder in ("1024x768", "768x1366"):
            for name in ("elements/elements.xml", "groups/groups.xml"):
                target = os.path.join(ROOT, "data", "resolution", folder, name)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(os.path.join(out, name)) as src, open(target, "w") as dst:
                    dst.write(src.read())
    print("%d elements on %d sheet(s), %d groups" %
          (len(names), (len(names) + per_sheet - 1) // per_sheet, len(groups)))


if __name__ == "__main__":
    main()
