#!/usr/bin/env python3
"""Writes the skeletons of the mini game's actors: the hero (with one slot per equipment group
and every animation his prototype names), four enemies, two bosses and the mistress. Each is
a small figure of parts drawn as what they are (a face with eyes, hair, ears or horns, a
torso with its belt, arms ending in hands, legs in boots, a sword, a shield, a helmet, a mug, a
flower), each part's middle in its own flat colour (so display tests can probe them), on an atlas
page of its own. Also the hero's speech bubble ("speech": a white cloud with its tail, which pops up
in "appear" and shrinks away in "disappear"). Drawn with canvas.py.

    tools/art/make_rpg_skeletons.py [REPOSITORY_ROOT]

Output: data/resolution/1366x768/rpg/skeletons/<name>.png and <name>.atlas, and
data/rpg/skeletons/<name>.json; the speech bubble's picture and atlas also in the 1024x768 and
768x1366 folders (a skeleton widget's atlas is read from the window shape's folder). The feet stand on the skeleton's origin; y points up.
Animation events: "e_hero_step" in the hero's "move" and "run", "e_hero_kick_b" when his
"boss_attack" blow lands, "e_boss_kick_b" when a boss's "attack" blow lands.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, mix, shade  # noqa: E402
from pictures import png  # noqa: E402

# The equipment groups and their attachments (the data base's shop items name them).
EQUIPMENT = {
    "sword": {"sword_wood": (6, 44, (170, 120, 60)), "sword_iron": (6, 52, (200, 200, 215))},
    "shield": {"shield_wood": (22, 28, (140, 90, 40)), "shield_iron": (24, 30, (150, 160, 180))},
    "helmet": {"helmet_cap": (30, 10, (60, 120, 60)), "helmet_iron": (32, 14, (160, 165, 180))},
    "armor": {"armor_cloth": (32, 34, (110, 90, 160)), "armor_iron": (34, 38, (130, 135, 150))},
}
# What the hero holds for a while: a mug in the sword hand while he drinks, a flower in the
# shield hand while he flirts (his prototype's "drink" and "flirt" "onStart" lists).
HELD = {"sword": {"mug": (14, 16, (200, 150, 60))}, "shield": {"flower": (14, 20, (240, 90, 150))}}
DEFAULT_EQUIPMENT = {"sword": "sword_wood", "shield": "shield_wood", "helmet": "helmet_cap", "armor": "armor_cloth"}

# name: torso (w, h), head size, leg (w, h), arm (w, h), colours torso/head/leg/arm
FIGURES = {
    "hero": ((30, 50), 28, (10, 60), (8, 40), [(220, 40, 40), (245, 205, 165), (40, 60, 200), (40, 170, 60)]),
    "goblin": ((24, 34), 22, (8, 30), (6, 26), [(60, 160, 60), (120, 200, 90), (50, 90, 40), (90, 170, 70)]),
    "wolf": ((40, 26), 24, (8, 24), (7, 22), [(120, 120, 130), (160, 160, 170), (80, 80, 90), (100, 100, 110)]),
    "bandit": ((28, 44), 24, (10, 50), (8, 36), [(130, 90, 50), (220, 180, 140), (70, 50, 30), (150, 110, 70)]),
    "orc": ((38, 56), 30, (14, 58), (12, 46), [(40, 100, 50), (90, 150, 80), (60, 50, 40), (50, 120, 60)]),
    "troll": ((60, 80), 40, (20, 70), (16, 66), [(120, 60, 160), (170, 120, 200), (70, 40, 90), (140, 80, 180)]),
    "dark_knight": ((52, 76), 36, (18, 74), (14, 60), [(140, 20, 30), (60, 60, 70), (40, 40, 50), (120, 30, 40)]),
    "mistress": ((30, 56), 26, (10, 40), (7, 36), [(230, 110, 180), (250, 215, 180), (200, 90, 160), (250, 200, 170)]),
}
BOSSES = ("troll", "dark_knight")


def rotate(bone, keys):
    return {bone: {"rotate": [{"time": t, "angle": a} for t, a in keys]}}


def merge(*parts):
    bones = {}
    for part in parts:
        for bone, timelines in part.items():
            bones.setdefault(bone, {}).update(timelines)
    return bones


def walk(period, swing):
    q = period / 4.0
    keys = [(0, 0), (q, swing), (2 * q, 0), (3 * q, -swing), (period, 0)]
    back = [(t, -a) for t, a in keys]
    return merge(rotate("leg_l", keys), rotate("leg_r", back), rotate("arm_l", back), rotate("arm_r", keys))


def strike(length, angle):
    return rotate("arm_r", [(0, 0), (length * 0.4, -angle), (length * 0.7, angle * 0.6), (length, 0)])


def animations(name):
    idle = {"bones": merge(rotate("arm_l", [(0, 0), (0.8, 4), (1.6, 0)]), rotate("arm_r", [(0, 0), (0.8, -4), (1.6, 0)]))}
    fall = {"bones": rotate("hip", [(0, 0), (0.4, 85)])}
    hit = {"bones": rotate("torso", [(0, 0), (0.15, 12), (0.4, 0)])}
    attack = {"bones": strike(0.6, 70)}
    anims = {"idle": idle, "move": {"bones": walk(0.8, 25)}, "attack": attack, "kick": hit, "death": fall}
    if name == "hero":
        anims.update({
            "idle_menu": idle,
            "move": {"bones": walk(0.8, 25), "events": [{"time": 0.2, "name": "e_hero_step"},
                                                         {"time": 0.6, "name": "e_hero_step"}]},
            "run": {"bones": walk(0.5, 40), "events": [{"time": 0.125, "name": "e_hero_step"},
                                                        {"time": 0.375, "name": "e_hero_step"}]},
            "boss_attack": {"bones": strike(0.8, 90), "events": [{"time": 0.5, "name": "e_hero_kick_b"}]},
            "dead": fall,
            "drink": {"bones": rotate("arm_r", [(0, 0), (0.3, 150), (0.9, 150), (1.2, 0)])},
            "flirt": {"bones": rotate("head", [(0, 0), (0.3, 15), (0.9, 15), (1.2, 0)])},
            "recovery": {"bones": rotate("hip", [(0, 85), (0.6, 0)])},
        })
    if name in BOSSES:
        anims["attack"] = {"bones": strike(0.9, 80), "events": [{"time": 0.55, "name": "e_boss_kick_b"}]}
    if name == "mistress":
        anims = {"idle": idle, "flirt": {"bones": merge(rotate("arm_r", [(0, 0), (0.3, 120), (0.6, 100), (0.9, 0)]),
                                                       rotate("head", [(0, 0), (0.45, -10), (0.9, 0)]))}}
    return anims


def parts_of(name):
    torso, head, leg, arm, colours = FIGURES[name]
    parts = {"torso": (torso[0], torso[1], colours[0]), "head": (head, head, colours[1]),
             "leg": (leg[0], leg[1], colours[2]), "arm": (arm[0], arm[1], colours[3])}
    if name == "hero":
        for attachments in list(EQUIPMENT.values()) + list(HELD.values()):
            for att, (w, h, colour) in attachments.items():
                parts[att] = (w, h, colour)
    return parts


def layout(parts):
    """Packs the parts in one row with a 2-pixel gap; (page size, {name: (x, y, w, h, colour)})."""
    x, height, placed = 0, 0, {}
    for name, (w, h, colour) in parts.items():
        placed[name] = (x, 0, w, h, colour)
        x += w + 2
        height = max(height, h)
    return (x, height), placed


OUTLINE = (35, 28, 32)
SKIN = (245, 205, 165)
EYE = (30, 25, 30)


def draw_part(c, figure, part, x, y, w, h, colour):
    """Draws one atlas region: image y points down, so a limb's top is its joint."""
    light, dark = shade(colour, 1.25), shade(colour, 0.7)
    if part == "head":
        face = colour
        c.ellipse(x + w / 2.0, y + h / 2.0, w / 2.0, h / 2.0, OUTLINE)
        c.ellipse(x + w / 2.0, y + h / 2.0, w / 2.0 - 1.2, h / 2.0 - 1.2, face)
        ex = w * 0.18
        eye_y = y + h * 0.48
        if figure == "wolf":
            c.polygon([(x + 1, y + h * 0.35), (x + w * 0.25, y + 1), (x + w * 0.4, y + h * 0.3)], dark)
            c.polygon([(x + w - 1, y + h * 0.35), (x + w * 0.75, y + 1), (x + w * 0.6, y + h * 0.3)], dark)
            c.ellipse(x + w / 2.0, y + h * 0.72, w * 0.22, h * 0.18, light)
            c.circle(x + w / 2.0, y + h * 0.66, w * 0.08, EYE)
        if figure == "dark_knight":
            c.rect(x + w * 0.18, eye_y - h * 0.06, x + w * 0.82, eye_y + h * 0.06, (230, 40, 40))
            c.line(x + w / 2.0, y + 2, x + w / 2.0, y + h * 0.3, max(1.5, w * 0.08), (140, 20, 30))
            return
        for side in (-1, 1):
            c.circle(x + w / 2.0 + side * ex, eye_y, max(1.2, w * 0.07), (255, 255, 255))
            c.circle(x + w / 2.0 + side * ex, eye_y, max(0.8, w * 0.045), EYE)
        if figure in ("goblin", "orc", "troll"):
            for side in (-1, 1):   # tusks
                c.polygon([(x + w / 2.0 + side * w * 0.12, y + h * 0.74), (x + w / 2.0 + side * w * 0.2, y + h * 0.74),
                           (x + w / 2.0 + side * w * 0.16, y + h * 0.6)], (250, 250, 235))
            if figure == "troll":
                for side in (-1, 1):
                    c.polygon([(x + w / 2.0 + side * w * 0.2, y + h * 0.2), (x + w / 2.0 + side * w * 0.34, y + h * 0.12),
                               (x + w / 2.0 + side * w * 0.46, y + 1)], (240, 230, 200))
        if figure != "wolf":
            c.arc(x + w / 2.0, y + h * 0.62, w * 0.14, 0.4, 2.7, max(1.0, w * 0.05), (150, 60, 60))
        if figure == "hero":
            c.polygon([(x + w * 0.12, y + h * 0.38), (x + w * 0.2, y + h * 0.12), (x + w * 0.5, y + h * 0.04),
                       (x + w * 0.82, y + h * 0.14), (x + w * 0.9, y + h * 0.38), (x + w * 0.6, y + h * 0.26)],
                      (150, 90, 40))
        if figure == "mistress":
            c.polygon([(x + w * 0.06, y + h * 0.85), (x + w * 0.1, y + h * 0.2), (x + w * 0.5, y + 1),
                       (x + w * 0.9, y + h * 0.2), (x + w * 0.94, y + h * 0.85), (x + w * 0.8, y + h * 0.5),
                       (x + w * 0.5, y + h * 0.22), (x + w * 0.2, y + h * 0.5)], (200, 140, 50))
        if figure == "bandit":
            c.rect(x + 1, eye_y - h * 0.12, x + w - 1, eye_y - h * 0.05, (40, 40, 45))
        return
    if part == "torso":
        c.rounded(x, y, x + w, y + h, min(6, w / 4.0), OUTLINE)
        c.rounded(x + 1.2, y + 1.2, x + w - 1.2, y + h - 1.2, min(5, w / 4.0), colour)
        c.rect(x + 1.2, y + h * 0.78, x + w - 1.2, y + h * 0.86, (70, 45, 30))
        c.rect(x + w * 0.42, y + h * 0.77, x + w * 0.58, y + h * 0.87, (230, 190, 70))
        c.rect(x + 1.2, y + 1.2, x + w * 0.2, y + h * 0.7, light)
        return
    if part == "leg":
        c.rounded(x, y, x + w, y + h, w / 3.0, OUTLINE)
        c.rounded(x + 1, y, x + w - 1, y + h - 1, w / 3.0, colour)
        boot = min(h * 0.18, 7)     # short, so the leg's colour shows just above the foot
        c.rounded(x + 1, y + h - 1 - boot, x + w - 1, y + h - 1, w / 3.0, (60, 40, 25) if figure != "wolf" else dark)
        return
    if part == "arm":
        c.rounded(x, y, x + w, y + h, w / 2.0, OUTLINE)
        c.rounded(x + 1, y + 1, x + w - 1, y + h - 1, w / 2.0, colour)
        hand = SKIN if figure in ("hero", "bandit", "mistress") else shade(colour, 1.15)
        if figure == "dark_knight":
            hand = (70, 70, 80)
        c.circle(x + w / 2.0, y + h - w / 2.0, w / 2.0 - 0.8, hand)
        return
    if part.startswith("sword"):
        c.rect(x, y, x + w, y + 4, (120, 80, 40))                                # grip
        c.rect(x, y + 4, x + w, y + 7, (220, 180, 60))                           # guard
        c.polygon([(x + 0.5, y + 7), (x + w - 0.5, y + 7), (x + w - 0.5, y + h - 5), (x + w / 2.0, y + h),
                   (x + 0.5, y + h - 5)], OUTLINE)
        c.polygon([(x + 1.5, y + 7), (x + w - 1.5, y + 7), (x + w - 1.5, y + h - 5), (x + w / 2.0, y + h - 1.5),
                   (x + 1.5, y + h - 5)], colour)
        c.line(x + w / 2.0, y + 9, x + w / 2.0, y + h - 6, 0.8, light, caps=False)
        return
    if part.startswith("shield"):
        pts = [(x + 0.5, y + 0.5), (x + w - 0.5, y + 0.5), (x + w - 0.5, y + h * 0.55), (x + w / 2.0, y + h - 0.5),
               (x + 0.5, y + h * 0.55)]
        c.polygon(pts, OUTLINE)
        inner = [(x + 2, y + 2), (x + w - 2, y + 2), (x + w - 2, y + h * 0.55), (x + w / 2.0, y + h - 2.5),
                 (x + 2, y + h * 0.55)]
        c.polygon(inner, colour)
        c.line(x + w / 2.0, y + 2, x + w / 2.0, y + h - 3, 2, light, caps=False)
        c.line(x + 2, y + h * 0.35, x + w - 2, y + h * 0.35, 2, light, caps=False)
        c.circle(x + w / 2.0, y + h * 0.35, 3, (230, 200, 80))
        return
    if part.startswith("helmet"):
        c.polygon(Canvas.ellipse_points(x + w / 2.0, y + h, w / 2.0, h, 0, 3.1416, 6.2832, 24) +
                  [(x + w, y + h), (x, y + h)], OUTLINE)
        c.polygon(Canvas.ellipse_points(x + w / 2.0, y + h, w / 2.0 - 1.2, h - 1.2, 0, 3.1416, 6.2832, 24),
                  colour)
        c.rect(x, y + h - 3, x + w, y + h, dark)
        if part == "helmet_cap":
            c.circle(x + w / 2.0, y + 2, 2, (230, 60, 60))
        return
    if part.startswith("armor"):
        c.rounded(x, y, x + w, y + h, 5, OUTLINE)
        c.rounded(x + 1.2, y + 1.2, x + w - 1.2, y + h - 1.2, 4, colour)
        c.rect(x + 2, y + h * 0.1, x + w * 0.2, y + h * 0.9, light)
        c.rect(x + w * 0.8, y + h * 0.1, x + w - 2, y + h * 0.9, dark)
        if part == "armor_iron":
            for v in (0.3, 0.7):
                c.line(x + 2, y + h * v, x + w - 2, y + h * v, 1.2, dark, caps=False)
        else:
            c.line(x + w / 2.0, y + 3, x + w / 2.0, y + h * 0.35, 1, dark, caps=False)
        return
    if part == "mug":
        c.rounded(x, y + 2, x + w - 4, y + h, 2, OUTLINE)
        c.rounded(x + 1, y + 3, x + w - 5, y + h - 1, 2, colour)
        c.rect(x + 1, y, x + w - 5, y + 5, (255, 255, 245))
        c.arc(x + w - 5, y + h / 2.0, 3.5, -1.5, 1.5, 1.5, OUTLINE)
        return
    if part == "flower":
        c.line(x + w / 2.0, y + h * 0.45, x + w / 2.0, y + h, 1.5, (60, 140, 50), caps=False)
        for k in range(5):
            a = k * 2 * math.pi / 5
            c.circle(x + w / 2.0 + 3.5 * math.cos(a), y + h * 0.3 + 3.5 * math.sin(a), 3, colour)
        c.circle(x + w / 2.0, y + h * 0.3, 2, (255, 220, 60))
        return
    if part == "cloud":    # the speech bubble
        c.rounded(x, y, x + w, y + h, 24, (60, 60, 70))
        c.rounded(x + 2, y + 2, x + w - 2, y + h - 2, 22, colour)
        return
    if part == "tail":
        c.polygon([(x, y), (x + w, y), (x + w * 0.2, y + h)], (60, 60, 70))
        c.polygon([(x + 2, y), (x + w - 3, y), (x + w * 0.25, y + h - 3)], colour)
        return
    c.rect(x, y, x + w, y + h, colour)


def page_picture(figure, size, placed):
    c = Canvas(size[0], size[1], 4)
    for part, (px, py, w, h, colour) in placed.items():
        draw_part(c, figure, part, px, py, w, h, colour)
    return c.pixel()


def atlas_text(name, size, placed):
    lines = [name + ".png", "size: %d, %d" % size]
    for part, (x, y, w, h, _) in placed.items():
        lines += [part, "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h)]
    return "\n".join(lines) + "\n"


def skeleton(name, parts):
    torso, head, leg, arm, _ = FIGURES[name]
    tw, th = torso
    bones = [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": leg[1]},
        {"name": "torso", "parent": "hip"},
        {"name": "head", "parent": "torso", "y": th},
        {"name": "leg_l", "parent": "hip", "x": -tw / 4.0, "length": leg[1]},
        {"name": "leg_r", "parent": "hip", "x": tw / 4.0, "length": leg[1]},
        {"name": "arm_l", "parent": "torso", "x": -(tw + arm[0]) / 2.0, "y": th * 0.9, "length": arm[1]},
        {"name": "arm_r", "parent": "torso", "x": (tw + arm[0]) / 2.0, "y": th * 0.9, "length": arm[1]},
    ]
    hang = lambda w, h: {"y": -h / 2.0, "width": w, "height": h}
    slots = [
        {"name": "leg_l", "bone": "leg_l", "attachment": "leg"},
        {"name": "arm_l", "bone": "arm_l", "attachment": "arm", "color": "c8c8c8ff"},
        {"name": "torso", "bone": "torso", "attachment": "torso"},
        {"name": "leg_r", "bone": "leg_r", "attachment": "leg"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "arm_r", "bone": "arm_r", "attachment": "arm"},
    ]
    skin = {
        "leg_l": {"leg": hang(*leg)}, "leg_r": {"leg": hang(*leg)},
        "arm_l": {"arm": hang(*arm)}, "arm_r": {"arm": hang(*arm)},
        "torso": {"torso": {"y": th / 2.0, "width": tw, "height": th}},
        "head": {"head": {"y": head / 2.0, "width": head, "height": head}},
    }
    if name == "hero":
        # one slot per equipment group, showing the default item of the group
        places = {"sword": ("arm_r", lambda w, h: {"y": -arm[1] - h / 2.0 + 6, "width": w, "height": h}),
                  "shield": ("arm_l", lambda w, h: {"y": -arm[1] / 2.0, "width": w, "height": h}),
                  "helmet": ("head", lambda w, h: {"y": head - h / 2.0 + 2, "width": w, "height": h}),
                  "armor": ("torso", lambda w, h: {"y": th / 2.0, "width": w, "height": h})}
        order = ["armor", "shield", "helmet", "sword"]
        for group in order:
            bone, place = places[group]
            slots.insert(len(slots) if group in ("sword", "helmet") else 3,
                         {"name": group, "bone": bone, "attachment": DEFAULT_EQUIPMENT[group]})
            held = dict(EQUIPMENT[group], **HELD.get(group, {}))
            skin[group] = {att: place(w, h) for att, (w, h, _) in held.items()}
    events = {}
    anims = animations(name)
    for anim in anims.values():
        for e in anim.get("events", []):
            events[e["name"]] = {}
    return {"bones": bones, "slots": slots, "skins": {"default": skin}, "events": events, "animations": anims}


# The speech bubble: the cloud (w, h) over its tail (w, h), the tail's tip on the origin.
SPEECH_PARTS = {"cloud": (220, 76, (250, 250, 245)), "tail": (18, 22, (250, 250, 245))}


def speech_skeleton():
    cloud_w, cloud_h, _ = SPEECH_PARTS["cloud"]
    tail_w, tail_h, _ = SPEECH_PARTS["tail"]
    grow = [{"time": 0, "x": 0.1, "y": 0.1}, {"time": 0.15, "x": 1.1, "y": 1.1}, {"time": 0.25, "x": 1, "y": 1}]
    shrink = [{"time": 0, "x": 1, "y": 1}, {"time": 0.2, "x": 0.1, "y": 0.1}]
    return {
        "bones": [{"name": "root"}, {"name": "bubble", "parent": "root"}],
        "slots": [{"name": "tail", "bone": "bubble", "attachment": "tail"},
                  {"name": "cloud", "bone": "bubble", "attachment": "cloud"}],
        "skins": {"default": {
            "tail": {"tail": {"y": tail_h / 2.0, "width": tail_w, "height": tail_h}},
            "cloud": {"cloud": {"y": tail_h + cloud_h / 2.0 - 2, "width": cloud_w, "height": cloud_h}}}},
        "animations": {"appear": {"bones": {"bubble": {"scale": grow}}},
                       "disappear": {"bones": {"bubble": {"scale": shrink}}}},
    }


def write_skeleton(pictures, data, name, parts, document):
    size, placed = layout(parts)
    with open(os.path.join(pictures, name + ".png"), "wb") as f:
        f.write(png(size[0], size[1], page_picture(name, size, placed)))
    with open(os.path.join(pictures, name + ".atlas"), "w") as f:
        f.write(atlas_text(name, size, placed))
    with open(os.path.join(data, name + ".json"), "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    pictures = os.path.join(root, "data", "resolution", "1366x768", "rpg", "skeletons")
    data = os.path.join(root, "data", "rpg", "skeletons")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(data, exist_ok=True)
    for name in FIGURES:
        parts = parts_of(name)
        write_skeleton(pictures, data, name, parts, skeleton(name, parts))
    write_skeleton(pictures, data, "speech", SPEECH_PARTS, speech_skeleton())
    # the bubble's atlas is looked up in the window shape's own folder: each has a copy
    for folder in ("1024x768", "768x1366"):
        own = os.path.join(root, "data", "resolution", folder, "rpg", "skeletons")
        os.makedirs(own, exist_ok=True)
        write_skeleton(own, data, "speech", SPEECH_PARTS, speech_skeleton())


if __name__ == "__main__":
    main()
