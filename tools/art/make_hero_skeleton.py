#!/usr/bin/env python3
"""Writes the demo hero of the skeleton widget: its atlas page picture, the atlas text and the
skeleton JSON with an "idle" and a "walk" animation. Flat-coloured parts so that tests can
probe their pixels; a soft additive halo over the head. Standard library only.

    tools/art/make_hero_skeleton.py [REPOSITORY_ROOT]

Output: data/resolution/1366x768/skeletons/hero.png and hero.atlas, data/skeletons/hero.json.
The skeleton's y axis points up; the hero's feet stand on the origin.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

PAGE = (128, 64)
# name: (x, y, w, h, colour); colour None for the halo
PARTS = {
    "torso": (0, 0, 30, 50, (220, 40, 40)),
    "head": (32, 0, 28, 28, (250, 210, 80)),
    "leg": (64, 0, 10, 60, (40, 60, 200)),
    "arm": (76, 0, 8, 40, (40, 170, 60)),
    "halo": (88, 0, 32, 32, None),
}


def page_pixel(x, y):
    for px, py, w, h, colour in PARTS.values():
        if px <= x < px + w and py <= y < py + h:
            if colour is None:
                d = math.hypot(x - px + 0.5 - w / 2, y - py + 0.5 - h / 2) / (w / 2)
                return (255, 255, 230, int(round(160 * max(0.0, 1.0 - d))))
            return (*colour, 255)
    return (0, 0, 0, 0)


def atlas_text():
    lines = ["hero.png", "size: %d, %d" % PAGE]
    for name, (x, y, w, h, _) in PARTS.items():
        lines += [name, "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h)]
    return "\n".join(lines) + "\n"


def skeleton():
    bones = [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": 60},
        {"name": "torso", "parent": "hip"},
        {"name": "head", "parent": "torso", "y": 50},
        {"name": "leg_l", "parent": "hip", "x": -8, "length": 60},
        {"name": "leg_r", "parent": "hip", "x": 8, "length": 60},
        {"name": "arm_l", "parent": "torso", "x": -19, "y": 45, "length": 40},
        {"name": "arm_r", "parent": "torso", "x": 19, "y": 45, "length": 40},
    ]
    slots = [
        {"name": "leg_l", "bone": "leg_l", "attachment": "leg"},
        {"name": "arm_l", "bone": "arm_l", "attachment": "arm", "color": "c8c8c8ff"},
        {"name": "torso", "bone": "torso", "attachment": "torso"},
        {"name": "leg_r", "bone": "leg_r", "attachment": "leg"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "halo", "bone": "head", "attachment": "halo", "blend": "additive"},
        {"name": "arm_r", "bone": "arm_r", "attachment": "arm"},
    ]
    limb = lambda w, h: {"y": -h / 2, "width": w, "height": h}  # hangs below its bone
    skin = {
        "leg_l": {"leg": limb(10, 60)},
        "leg_r": {"leg": limb(10, 60)},
        "arm_l": {"arm": limb(8, 40)},
        "arm_r": {"arm": limb(8, 40)},
        "torso": {"torso": {"y": 25, "width": 30, "height": 50}},
        "head": {"head": {"y": 14, "width": 28, "height": 28}},
        "halo": {"halo": {"y": 14, "width": 44, "height": 44}},
    }

    def swing(angle, period, phase=1):
        return [{"time": round(t * period / 4, 3), "angle": a * phase * angle}
                for t, a in enumerate([0, 1, 0, -1, 0])]

    walk = {
        "bones": {
            "leg_l": {"rotate": swing(25, 0.8)},
            "leg_r": {"rotate": swing(25, 0.8, -1)},
            "arm_l": {"rotate": swing(20, 0.8, -1)},
            "arm_r": {"rotate": swing(20, 0.8)},
            "hip": {"translate": [{"time": t, "x": 0, "y": y}
                                  for t, y in [(0, 0), (0.2, -3), (0.4, 0), (0.6, -3), (0.8, 0)]]},
        },
        "events": [{"time": 0.2, "name": "footstep"}, {"time": 0.6, "name": "footstep"}],
    }
    idle = {
        "bones": {
            "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.8, "x": 0, "y": -2},
                                  {"time": 1.6, "x": 0, "y": 0}]},
            "arm_l": {"rotate": swing(4, 1.6)},
            "arm_r": {"rotate": swing(4, 1.6, -1)},
        },
        "slots": {"halo": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.8, "color": "ffffff60"},
                                     {"time": 1.6, "color": "ffffffff"}]}},
    }
    return {
        "bones": bones,
        "slots": slots,
        "skins": {"default": skin},
        "events": {"footstep": {"string": "step"}},
        "animations": {"idle": idle, "walk": walk},
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    pictures = os.path.join(root, "data", "resolution", "1366x768", "skeletons")
    data = os.path.join(root, "data", "skeletons")
    os.makedirs(pictures, exist_ok=True)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(pictures, "hero.png"), "wb") as f:
        f.write(png(PAGE[0], PAGE[1], page_pixel))
    with open(os.path.join(pictures, "hero.atlas"), "w") as f:
        f.write(atlas_text())
    with open(os.path.join(data, "hero.json"), "w") as f:
        json.dump(skeleton(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
