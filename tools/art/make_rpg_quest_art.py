#!/usr/bin/env python3
"""Writes the pictures and layouts of the mini game's quest screens: the quest board (a panel
with a scrolling list), one entry of the list (frames of an offered and of a running quest,
the accept button and the skip button with the gold coin of its price), the completion
dialog, a picture per demo quest, the head-up display's quest button with its badge and the
button that shows the goal's text. Our own flat-coloured demo art (the coin is the gold
commodity's icon, motifs.py). Standard library only.

    tools/art/make_rpg_quest_art.py [REPOSITORY_ROOT]

Output: data/resolution/1366x768/rpg/quest/*.png and, for every window shape,
data/aspect/<shape>/rpg/quest/quest_board.xml, quest.xml and quest_complete.xml.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
PARCHMENT = (236, 220, 180, 255)
INK = "ff3a2a1a"
# the demo quests (tools/gamedata/make_rpg_data.py) and their pictures
QUESTS = ("hunt", "hunt_kind", "treasure")


def rounded(w, h, radius, fill, border=None, thickness=0):
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), w - radius)
        cy = min(max(y + 0.5, radius), h - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > radius:
            return CLEAR
        if border and (d > radius - thickness or x < thickness or y < thickness or
                       x >= w - thickness or y >= h - thickness):
            return border
        return fill
    return w, h, pixel


def disc(n, fill, rim, mark=None):
    """A round picture n x n; mark(x, y) may paint a sign on it."""
    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        if d > n / 2.0 - 0.5:
            return CLEAR
        if d > n / 2.0 - 4:
            return rim
        if mark:
            painted = mark(x, y)
            if painted:
                return painted
        return fill
    return n, n, pixel


def sword_mark(n):
    def mark(x, y):
        u, v = x - n / 2.0, y - n / 2.0
        along = (u + v) / math.sqrt(2)
        across = (u - v) / math.sqrt(2)
        if abs(across) < 3 and -n * 0.32 < along < n * 0.2:
            return (230, 230, 240, 255)
        if abs(along - n * 0.2) < 3 and abs(across) < 10:
            return (120, 80, 40, 255)
        if abs(across) < 3 and n * 0.2 < along < n * 0.34:
            return (90, 60, 30, 255)
        return None
    return mark


def target_mark(n):
    def mark(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        ring = int(d / (n / 10.0))
        if ring < 4:
            return (200, 40, 40, 255) if ring % 2 == 0 else (250, 250, 250, 255)
        return None
    return mark


def chest_mark(n):
    def mark(x, y):
        if n * 0.25 < x < n * 0.75 and n * 0.35 < y < n * 0.7:
            if abs(y - n * 0.48) < 2:
                return (60, 40, 20, 255)
            if abs(x - n / 2.0) < 4 and n * 0.44 < y < n * 0.56:
                return (250, 210, 60, 255)
            return (150, 95, 45, 255)
        return None
    return mark


def badge():
    """A red dot with a white exclamation mark, 28 x 28."""
    n = 28
    def mark(x, y):
        if 12 <= x < 16 and (5 <= y < 16 or 19 <= y < 23):
            return (255, 255, 255, 255)
        return None
    return disc(n, (220, 40, 40, 255), (150, 20, 20, 255), mark)


def quest_button():
    """The head-up display's quest button: a scroll on a blue disc, 88 x 88."""
    n = 88
    def mark(x, y):
        if 26 <= x < 62 and 22 <= y < 66:
            if y in (30, 38, 46, 54) and 32 <= x < 56:
                return (90, 70, 40, 255)
            return PARCHMENT
        return None
    return disc(n, (50, 90, 170, 255), (20, 40, 90, 255), mark)


def info_button():
    """The small button that shows the goal text: an 'i' on a disc, 40 x 40."""
    n = 40
    def mark(x, y):
        if 18 <= x < 22 and (9 <= y < 13 or 16 <= y < 31):
            return (255, 255, 255, 255)
        return None
    return disc(n, (60, 130, 80, 255), (30, 70, 40, 255), mark)


# The skip button's picture: its coin ends 40 units from its left, and the widest "Finish: N"
# (Russian, the dearest price of four digits) needs about 180 units of bold_18 beside it.
SKIP_W = 250
SKIP_COIN_END = 40
# the room a label leaves to the button's right edge (its border and a little more)
LABEL_ROOM = 8


def skip_button():
    """The skip state: the price is in gold, so the gold coin stands at the left, beside the
    text "Finish: N" (the label's frame in the layout leaves it room; the entry centres the
    accept's text, which has no coin, across the whole button)."""
    w, h, base = rounded(SKIP_W, 56, 16, (220, 160, 30, 255), (140, 90, 10, 255), 4)
    cw, ch, coin = motifs.icon_picture("gold", 30, pad=0.0)
    ox, oy = 10, (h - ch) // 2

    def pixel(x, y):
        under = base(x, y)
        if not (ox <= x < ox + cw and oy <= y < oy + ch):
            return under
        c = coin(x - ox, y - oy)
        a = c[3] / 255.0
        return tuple(int(round(c[i] * a + under[i] * (1 - a))) for i in range(3)) + (under[3],)
    return w, h, pixel


PICTURES = {
    "rpg/quest/board_panel.png": lambda: rounded(900, 600, 24, PARCHMENT, (110, 80, 40, 255), 8),
    "rpg/quest/complete_panel.png": lambda: rounded(640, 420, 24, PARCHMENT, (200, 160, 40, 255), 8),
    "rpg/quest/frame_normal.png": lambda: rounded(200, 140, 14, (246, 236, 206, 255), (150, 120, 80, 255), 4),
    "rpg/quest/frame_active.png": lambda: rounded(200, 140, 14, (252, 240, 190, 255), (230, 170, 20, 255), 7),
    "rpg/quest/button_accept.png": lambda: rounded(180, 56, 16, (60, 150, 70, 255), (30, 90, 40, 255), 4),
    "rpg/quest/button_skip.png": skip_button,
    "rpg/quest/badge.png": badge,
    "rpg/quest/quest_button.png": quest_button,
    "rpg/quest/info_button.png": info_button,
    "rpg/quest/hunt.png": lambda: disc(96, (120, 150, 90, 255), (60, 80, 40, 255), sword_mark(96)),
    "rpg/quest/hunt_kind.png": lambda: disc(96, (90, 110, 150, 255), (40, 50, 80, 255), target_mark(96)),
    "rpg/quest/treasure.png": lambda: disc(96, (200, 170, 90, 255), (120, 90, 40, 255), chest_mark(96)),
}

# window shape: (logical width, height)
SHAPES = {"1366x768": (1366, 768), "1024x768": (1024, 768), "768x1366": (768, 1366)}


def field_side(board_w):
    """The margin of the board's list at either side: narrower on the portrait board, so that
    its entries have room for the skip button in their rewards' row."""
    return 30 if board_w >= 900 else 20


def board(width, height):
    w = min(900, width - 28)
    h = 600
    x, y = (width - w) // 2, (height - h) // 2
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- The quest board, written by tools/art/make_rpg_quest_art.py: the quests offered, one",
        "     entry (quest.xml) each in \"scroll_field\", and the cross that closes it. -->",
        '<Dialog x="%d" y="%d" width="%d" height="%d" animate="EfxAlpha">' % (x, y, w, h),
        "    <Properties>",
        '        <Property key="sfx_dlg_appear">dlg_appear</Property>',
        '        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>',
        "    </Properties>",
        '    <Image name="panel" width="%d" height="%d" image="/rpg/quest/board_panel.png" z="0"/>' % (w, h),
        '    <Text name="board_title" x="0" y="18" width="%d" height="44" font="bold_24" color="%s" align="C" '
        'text="RPG_QUEST_BOARD_TITLE" z="1"/>' % (w, INK),
        '    <ScrollView name="scroll_field" x="%d" y="76" width="%d" height="%d" scroll="ver" clip="1" '
        'y_offset="6" z="1"/>' % (field_side(w), w - 2 * field_side(w), h - 106),
        '    <Button name="close_button" x="%d" y="10" width="40" height="40" image="/message_box/close.png" z="2"/>'
        % (w - 52),
        "</Dialog>",
    ]) + "\n"


def entry(width):
    board_w = min(900, width - 28)
    w = board_w - 2 * field_side(board_w)
    # the button as wide as the skip's picture, the story beside it
    button_w, button_h = SKIP_W, 56
    button_x, button_y = w - 16 - button_w, 42
    text_w = button_x - 14 - 128
    title_y, title_h, story_y, story_h = 10, 34, 44, 60
    # the entry's height and its rewards' row
    entry_h, row_y = 146, 104
    if w < 800:
        # a narrow entry (the portrait window, read at little more than half its size): the
        # story takes the width beside the picture, in the portrait pages' reading size, and the
        # button stands in the rewards' row
        text_w = w - 128 - 16
        # (as wide as the picture, right of the rewards, so that "Finish: N" stays on the one
        # line its 40 units hold in every language; the picture is drawn flatter)
        button_h = 40
        button_x, button_y = w - 16 - button_w, 98
        # (three lines of the story: the title a little higher; the entry taller, so that the
        # rewards' row and the button stand clear below the story's last line)
        title_y, title_h, story_y, story_h = 6, 30, 36, 70
        entry_h, row_y = 160, 118
        button_y = row_y - 6
    # the label: right of the skip's gold coin (at the picture's left, where the picture drawn
    # at the button's width puts it), to the room left at the button's right edge
    label_x = max(40, -(-SKIP_COIN_END * button_w // SKIP_W))
    label_w = button_w - label_x - LABEL_ROOM
    description_font = "regular_18"
    properties = ['        <Property key="frame_active">rpg/quest/frame_active.png</Property>',
                  '        <Property key="frame_normal">rpg/quest/frame_normal.png</Property>']
    properties += ['        <Property key="quest_image_%s">rpg/quest/%s.png</Property>' % (q, q) for q in QUESTS]
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- One entry of the quest board, written by tools/art/make_rpg_quest_art.py: the frame of an",
        "     offered or a running quest, its picture, title, description with the goal, the rewards",
        "     and the accept button (its state \"skip\" finishes a running quest for gold). -->",
        '<Widget width="%d" height="%d">' % (w, entry_h),
        "    <Properties>",
    ] + properties + [
        "    </Properties>",
        '    <Image name="frame" width="%d" height="%d" z="0"/>' % (w, entry_h - 6),
        '    <Image name="quest_image" x="16" y="%d" width="96" height="96" z="1"/>' % ((entry_h - 6 - 96) // 2),
        '    <Text name="title" x="128" y="%d" width="%d" height="%d" font="bold_24" color="%s" align="W" text="" z="1"/>'
        % (title_y, text_w, title_h, INK),
        # the goal's line follows the story: a long one draws smaller rather than over the rewards
        '    <Text name="description" x="128" y="%d" width="%d" height="%d" font="%s" color="%s" align="NW" '
        'fit_height="1" text="" z="1"/>' % (story_y, text_w, story_h, description_font, INK),
        '    <Image name="xp_icon" x="128" y="%d" width="28" height="28" image="/rpg/hud/icon_exp.png" z="1"/>' % (row_y + 2),
        '    <Text name="xp_amount" x="160" y="%d" width="70" height="32" font="bold_18" color="%s" align="W" '
        'text="+0" z="1"/>' % (row_y, INK),
        '    <Widget name="bottle_reward" x="236" y="%d" width="90" height="32" z="1">' % row_y,
        '        <Image name="img_red" x="0" y="1" width="20" height="30" image="/rpg/items/bottle_health.png"/>',
        '        <Image name="img_blue" x="0" y="1" width="20" height="30" image="/rpg/items/bottle_power.png"/>',
        '        <Text name="bottle_amount" x="24" width="60" height="32" font="bold_18" color="%s" align="W" text="+0"/>'
        % INK,
        "    </Widget>",
        '    <Widget name="money_reward" x="332" y="%d" width="100" height="32" z="1">' % row_y,
        '        <Image name="money_icon" x="0" y="2" width="28" height="28" image="/rpg/hud/icon_money.png"/>',
        '        <Text name="money_amount" x="32" width="66" height="32" font="bold_18" color="%s" align="W" text="+0"/>'
        % INK,
        "    </Widget>",
        '    <Button name="button" x="%d" y="%d" width="%d" height="%d" image="/rpg/quest/button_accept.png" z="2">'
        % (button_x, button_y, button_w, button_h),
        '        <State name="skip" image="/rpg/quest/button_skip.png"/>',
        '        <Text name="button_text" x="%d" width="%d" height="%d" font="bold_18" color="ffffffff" align="C" '
        'text="RPG_QUEST_ACCEPT"/>' % (label_x, label_w, button_h),
        "    </Button>",
        "</Widget>",
    ]) + "\n"


def complete(width, height):
    w, h = 640, 420
    x, y = (width - w) // 2, (height - h) // 2
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- The completion dialog of a quest, written by tools/art/make_rpg_quest_art.py: its title, the",
        "     experience paid and the gold or bottles of the reward; both buttons offer the quest again",
        "     and open the quest board with the next quest (the button says so). -->",
        '<Dialog x="%d" y="%d" width="%d" height="%d" animate="EfxAlpha">' % (x, y, w, h),
        "    <Properties>",
        '        <Property key="sfx_dlg_appear">dlg_appear</Property>',
        '        <Property key="sfx_dlg_dismiss">dlg_dismiss</Property>',
        "    </Properties>",
        '    <Image name="panel" width="%d" height="%d" image="/rpg/quest/complete_panel.png" z="0"/>' % (w, h),
        '    <Text name="title" x="30" y="30" width="580" height="80" font="bold_24" color="%s" align="C" text="" z="1"/>'
        % INK,
        '    <Text name="reward_caption" x="30" y="120" width="580" height="36" font="regular_18" color="%s" '
        'align="C" text="RPG_QUEST_REWARD" z="1"/>' % INK,
        '    <Image name="xp_icon" x="110" y="176" width="40" height="40" image="/rpg/hud/icon_exp.png" z="1"/>',
        '    <Text name="xp_value" x="156" y="176" width="90" height="40" font="bold_24" color="%s" align="W" '
        'text="0" z="1"/>' % INK,
        '    <Widget name="money" x="250" y="176" width="130" height="40" z="1">',
        '        <Image name="money_icon" x="0" y="0" width="40" height="40" image="/rpg/hud/icon_money.png"/>',
        '        <Text name="money_value" x="46" width="84" height="40" font="bold_24" color="%s" align="W" text="0"/>'
        % INK,
        "    </Widget>",
        '    <Widget name="redbottle" x="390" y="170" width="130" height="52" z="1">',
        '        <Image name="redbottle_icon" x="0" y="6" width="27" height="40" image="/rpg/items/bottle_health.png"/>',
        '        <Text name="redbottle_value" x="34" y="6" width="90" height="40" font="bold_24" color="%s" align="W" '
        'text="0"/>' % INK,
        "    </Widget>",
        '    <Widget name="bluebottle" x="390" y="170" width="130" height="52" z="1">',
        '        <Image name="bluebottle_icon" x="0" y="6" width="27" height="40" image="/rpg/items/bottle_power.png"/>',
        '        <Text name="bluebottle_value" x="34" y="6" width="90" height="40" font="bold_24" color="%s" align="W" '
        'text="0"/>' % INK,
        "    </Widget>",
        # the button says what comes next: the board offering the next quest
        '    <Button name="button" x="190" y="320" width="260" height="56" image="/message_box/button_ok.png" '
        'pressed="/message_box/button_ok_pressed.png" z="2">',
        '        <Text name="button_text" x="10" width="240" height="56" font="bold_18" color="ffffffff" align="C" '
        'text="RPG_QUEST_COMPLETE_NEXT"/>',
        "    </Button>",
        '    <Button name="close_button" x="592" y="8" width="40" height="40" image="/message_box/close.png" z="2"/>',
        "</Dialog>",
    ]) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    pictures = os.path.join(root, "data", "resolution", "1366x768")
    for name, make in PICTURES.items():
        w, h, pixel = make()
        path = os.path.join(pictures, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, pixel))
    for shape, (width, height) in SHAPES.items():
        folder = os.path.join(root, "data", "aspect", shape, "rpg", "quest")
        os.makedirs(folder, exist_ok=True)
        for name, text in (("quest_board.xml", board(width, height)), ("quest.xml", entry(width)),
                           ("quest_complete.xml", complete(width, height))):
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)


if __name__ == "__main__":
    main()
