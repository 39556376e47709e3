#!/usr/bin/env python3
"""Writes the tutorial arrows: one picture per pointing direction and the twelve arrow
layouts "tutorial/tutorial_arrow_<direction>.xml" of every aspect folder; and the pictures of
the hint screen (hint_screen/glow.png, a ring of rays that turns behind the element, and
hint_screen/pulse.png, a soft ring that pulses). PNG files made with the standard library
only.

    tools/art/make_tutorial_art.py

Pictures go to data/resolution/1366x768/tutorial/ (the other resolutions fall back to it),
layouts to data/aspect/<aspect>/tutorial/. An arrow layout puts the arrow's tip at the
layout's origin, the picture reaching away from the target, and a label "text" beyond it on
a dark plate. The arrow's yellow (ARROW) is what tests probe for.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

SIZE = 72
ARROW = (255, 214, 40, 255)
EDGE = (60, 30, 0, 255)

# direction name -> (picture, unit vector of where the arrow points; screen y grows down)
POINTS = {
    "up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0),
    "up_left": (-1, -1), "up_right": (1, -1), "down_left": (-1, 1), "down_right": (1, 1),
}
DIRECTIONS = {
    "up": "up", "left": "left", "right": "right", "down": "down",
    "down_left": "down_left", "down_right": "down_right", "up_left": "up_left", "up_right": "up_right",
    "left_up": "up_left", "left_down": "down_left", "right_up": "up_right", "right_down": "down_right",
}
# the text plate: (width, height) per aspect; the portrait window is narrow, its plate takes up to
# three lines; two lines (three in portrait) with TEXT_RIM above and below
PLATES = {"1366x768": (330, 56), "1024x768": (330, 56), "768x1366": (250, 80)}
# the room the text keeps free at each side of its plate, and above and below its lines
TEXT_MARGIN = 14
TEXT_RIM = 4
# the plate's colour: opaque, so that nothing under it shows through its text
PLATE_COLOUR = "FF201008"


def arrow_pixel(dx, dy):
    """An arrow through the square's centre pointing along (dx, dy): head and shaft."""
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    c = SIZE / 2.0
    half = SIZE / 2.0 - 2

    def inside(x, y, grow):
        # coordinates along the arrow (a) and across it (b), a from -half (tail) to +half (tip)
        px, py = x + 0.5 - c, y + 0.5 - c
        a = px * ux + py * uy
        b = -px * uy + py * ux
        if a > half + grow or a < -half - grow:
            return False
        head = half * 0.45
        if a > half - head - grow:  # the head: a triangle narrowing to the tip
            width = (half + grow - a) * 0.9
            return abs(b) <= width
        return abs(b) <= 7 + grow

    def pixel(x, y):
        if inside(x, y, 0):
            return ARROW
        if inside(x, y, 3):
            return EDGE
        return (0, 0, 0, 0)
    return pixel


def layout(picture, plate):
    """The arrow layout: tip at the origin, picture and text away from the target."""
    PLATE_W, PLATE_H = plate
    dx, dy = POINTS[picture]
    # the picture's top-left corner so that its tip (the side it points to) is at the origin
    px = {-1: 0, 0: -SIZE // 2, 1: -SIZE}[dx]
    py = {-1: 0, 0: -SIZE // 2, 1: -SIZE}[dy]
    # the text plate beyond the picture's tail
    if dx == 0:
        tx = -PLATE_W // 2
        ty = SIZE + 4 if dy < 0 else -SIZE - PLATE_H - 4
    else:
        tx = SIZE + 4 if dx < 0 else -SIZE - PLATE_W - 4
        # beside a slanting arrow: its far side level with the tail's end (a plate pointing
        # down reaches no lower than 8 units above the tip)
        ty = -PLATE_H // 2 if dy == 0 else (SIZE - PLATE_H if dy < 0 else min(-SIZE, -PLATE_H - 8))
    return """<!-- A tutorial arrow pointing %(dir)s (tools/art/make_tutorial_art.py): its tip at the origin,
     the text on a plate beyond its tail. -->
<TutorialArrow speed="1 0 0" amp="3">
    <Image name="arrow" x="%(px)d" y="%(py)d" width="%(s)d" height="%(s)d" image="/tutorial/arrow_%(pic)s.png" z="2"/>
    <RectWidget name="plate" x="%(tx)d" y="%(ty)d" width="%(pw)d" height="%(ph)d" color="%(pc)s" z="1"/>
    <Text name="text" x="%(lx)d" y="%(ly)d" width="%(lw)d" height="%(lh)d" font="bold_18" color="fffff0b0" align="C" z="3"/>
</TutorialArrow>
""" % {"dir": picture.replace("_", "-"), "px": px, "py": py, "s": SIZE, "pic": picture,
       "tx": tx, "ty": ty, "pw": PLATE_W, "ph": PLATE_H, "pc": PLATE_COLOUR, "lx": tx + TEXT_MARGIN,
       "lw": PLATE_W - 2 * TEXT_MARGIN, "ly": ty + TEXT_RIM, "lh": PLATE_H - 2 * TEXT_RIM}


GLOW = (255, 236, 150)
PULSE = (120, 200, 255)


def glow_pixel(size, rays):
    """Rays round the centre, fading outwards, on a clear square."""
    c = size / 2.0

    def pixel(x, y):
        px, py = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(px, py) / c
        if d > 1:
            return (0, 0, 0, 0)
        ray = 0.5 + 0.5 * math.cos(math.atan2(py, px) * rays)
        alpha = int(200 * (1 - d) * (0.35 + 0.65 * ray))
        return GLOW + (max(0, alpha),)
    return pixel


def pulse_pixel(size):
    """A soft ring."""
    c = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
        alpha = max(0.0, 1 - abs(d - 0.8) / 0.15)
        return PULSE + (int(220 * alpha),)
    return pixel


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    pictures = os.path.join(root, "data", "resolution", "1366x768", "tutorial")
    os.makedirs(pictures, exist_ok=True)
    for name, (dx, dy) in POINTS.items():
        with open(os.path.join(pictures, "arrow_%s.png" % name), "wb") as out:
            out.write(png(SIZE, SIZE, arrow_pixel(dx, dy)))
    hint = os.path.join(root, "data", "resolution", "1366x768", "hint_screen")
    os.makedirs(hint, exist_ok=True)
    with open(os.path.join(hint, "glow.png"), "wb") as out:
        out.write(png(400, 400, glow_pixel(400, 12)))
    with open(os.path.join(hint, "pulse.png"), "wb") as out:
        out.write(png(200, 200, pulse_pixel(200)))
    for aspect in ("1366x768", "1024x768", "768x1366"):
        folder = os.path.join(root, "data", "aspect", aspect, "tutorial")
        os.makedirs(folder, exist_ok=True)
        for direction, picture in DIRECTIONS.items():
            with open(os.path.join(folder, "tutorial_arrow_%s.xml" % direction), "w") as out:
                out.write(layout(picture, PLATES[aspect]))


if __name__ == "__main__":
    main()
