#!/usr/bin/env python3
"""Writes the pictures of the mini game's fights: the boss fight's timing bar (its background,
the target zone, the sword marker, the red attack button and the sure-hit button with its gold
and mana coins) and the dust cloud's skeleton (puffs that rise, billow and settle). Our own
flat-coloured demo art; the gold and mana coins are the commodities' own icons (motifs.py).

    tools/art/make_rpg_fight_art.py [REPOSITORY_ROOT]

Output: data/resolution/1366x768/rpg/fight/*.png, data/resolution/1366x768/rpg/skeletons/dust.png
and dust.atlas, data/rpg/skeletons/dust.json (animations "start", "idle" looping, "end").
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motifs  # noqa: E402
from pictures import png, rounded  # noqa: E402

CLEAR = (0, 0, 0, 0)
# the dust's colour: display tests probe for it over the fight
DUST = (214, 196, 150, 255)


def sword():
    """A vertical blade with a hilt, 12 x 50."""
    w, h = 12, 50
    def pixel(x, y):
        if 34 <= y < 38:
            return (120, 80, 40, 255)
        if y >= 38:
            return (90, 60, 30, 255) if 3 <= x < 9 else CLEAR
        half = 6 if y > 6 else y
        return (235, 235, 245, 255) if abs(x + 0.5 - 6) <= half else CLEAR
    return w, h, pixel


def attack_button():
    """A red round button with a white blade across."""
    n = 88
    def pixel(x, y):
        d = math.hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0)
        if d > n / 2.0 - 1:
            return CLEAR
        if abs((x - y)) <= 4 and 20 <= x <= 68:
            return (255, 255, 255, 255)
        return (200, 40, 40, 255)
    return n, n, pixel


PICTURES = {
    "rpg/fight/bar_bkg.png": lambda: rounded(600, 30, 8, (40, 35, 50, 255), (230, 200, 120, 255), 3),
    "rpg/fight/zone.png": lambda: rounded(120, 30, 6, (70, 190, 90, 255)),
    "rpg/fight/sword.png": sword,
    "rpg/fight/red_attack.png": attack_button,
    "rpg/fight/red_attack_disabled.png": lambda: rounded(88, 88, 44, (120, 120, 128, 255)),
    "rpg/fight/hit_accurate.png": lambda: rounded(150, 60, 14, (230, 170, 40, 255), (255, 240, 190, 255), 3),
    "rpg/fight/hit_accurate_disabled.png": lambda: rounded(150, 60, 14, (120, 120, 128, 255)),
    "rpg/fight/coin_gold.png": lambda: motifs.icon_picture("gold", 24, pad=0.0),
    "rpg/fight/coin_mana.png": lambda: motifs.icon_picture("mana", 24, pad=0.0),
}

# The dust cloud: three round puffs on bones of their own.
PUFFS = {"puff_a": 90, "puff_b": 70, "puff_c": 60}


def dust_page():
    """The puffs in one row with a 2-pixel gap: (size, {name: (x, y, d)})."""
    x, placed = 0, {}
    for name, d in PUFFS.items():
        placed[name] = (x, 0, d)
        x += d + 2
    return (x, max(PUFFS.values())), placed


def dust_pixel(placed):
    def pixel(x, y):
        for px, py, d in placed.values():
            r = d / 2.0
            dist = math.hypot(x + 0.5 - px - r, y + 0.5 - py - r)
            if dist <= r:
                shade = 1.0 - 0.25 * dist / r
                return (int(DUST[0] * shade), int(DUST[1] * shade), int(DUST[2] * shade), 255)
        return CLEAR
    return pixel


def dust_skeleton():
    bones = [{"name": "root"},
             {"name": "puff_a", "parent": "root", "x": 0, "y": 40},
             {"name": "puff_b", "parent": "root", "x": -45, "y": 30},
             {"name": "puff_c", "parent": "root", "x": 45, "y": 28}]
    slots = [{"name": name, "bone": name, "attachment": name} for name in ("puff_b", "puff_c", "puff_a")]
    skin = {name: {name: {"width": d, "height": d}} for name, d in PUFFS.items()}

    def scale(keys):
        return {"scale": [{"time": t, "x": s, "y": s} for t, s in keys]}

    start = {"bones": {"root": scale([(0, 0.2), (0.3, 1.0)])}}
    idle = {"bones": {
        "puff_a": scale([(0, 1.0), (0.3, 1.12), (0.6, 1.0)]),
        "puff_b": scale([(0, 1.1), (0.3, 0.95), (0.6, 1.1)]),
        "puff_c": scale([(0, 0.95), (0.3, 1.1), (0.6, 0.95)]),
        "root": {"rotate": [{"time": 0, "angle": -3}, {"time": 0.3, "angle": 3}, {"time": 0.6, "angle": -3}]}}}
    end = {"bones": {"root": scale([(0, 1.0), (0.35, 0.1)])}}
    return {"bones": bones, "slots": slots, "skins": {"default": skin},
            "animations": {"start": start, "idle": idle, "end": end}}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    pictures = os.path.join(root, "data", "resolution", "1366x768")
    for name, make in PICTURES.items():
        w, h, pixel = make()
        path = os.path.join(pictures, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, pixel))
    size, placed = dust_page()
    skeletons = os.path.join(pictures, "rpg", "skeletons")
    os.makedirs(skeletons, exist_ok=True)
    with open(os.path.join(skeletons, "dust.png"), "wb") as f:
        f.write(png(size[0], size[1], dust_pixel(placed)))
    lines = ["dust.png", "size: %d, %d" % size]
    for name, (x, y, d) in placed.items():
        lines += [name, "  xy: %d, %d" % (x, y), "  size: %d, %d" % (d, d)]
    with open(os.path.join(skeletons, "dust.atlas"), "w") as f:
        f.write("\n".join(lines) + "\n")
    data = os.path.join(root, "data", "rpg", "skeletons")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "dust.json"), "w") as f:
        json.dump(dust_skeleton(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
