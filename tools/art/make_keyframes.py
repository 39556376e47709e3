#!/usr/bin/env python3
"""Writes the demo animations of the keyframe player and of the frame animation widget:
their pictures, two exported-scene files and the harness page that plays them. Standard
library only.

    tools/art/make_keyframes.py [DATA_FOLDER]

The default data folder is data/ below the repository. Written:
  resolution/1366x768/anim/*.png      pictures (blocks, blade, hub, post, star)
  aspect/1366x768/anim/windmill.xml   12 frames at 12 fps: four blades turning on a post,
                                      each blade a nested node placed by its own matrix
  aspect/1366x768/anim/signal.xml     4 frames at 4 fps: one 100 x 100 block per frame,
                                      red, green, blue (turned by a half turn) and yellow
  aspect/1366x768/harness_keyframes.xml  the harness page (its hero is the skeleton of
                                      make_hero_skeleton.py)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import framed, png  # noqa: E402


def solid(colour):
    return lambda x, y: colour


def star(size, colour):
    """A five-pointed star, filled, on a clear ground."""
    r_out, r_in = size / 2.0, size / 5.0
    points = []
    for k in range(10):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + k * math.pi / 5
        points.append((size / 2.0 + r * math.cos(a), size / 2.0 + r * math.sin(a)))

    def inside(px, py):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return lambda x, y: colour if inside(x + 0.5, y + 0.5) else (0, 0, 0, 0)


PICTURES = {
    "block_red.png": (100, 100, solid((230, 40, 40, 255))),
    "block_green.png": (100, 100, solid((40, 200, 60, 255))),
    "block_blue.png": (100, 100, solid((50, 80, 230, 255))),
    "block_yellow.png": (100, 100, solid((240, 220, 40, 255))),
    "blade.png": (90, 16, framed(90, 16, (245, 240, 225, 255), (120, 90, 60, 255), 2)),
    "hub.png": (20, 20, solid((120, 90, 60, 255))),
    "post.png": (16, 160, framed(16, 160, (160, 120, 80, 255), (100, 70, 40, 255), 2)),
    "box.png": (80, 80, framed(80, 80, (255, 255, 255, 255), (150, 150, 150, 255), 4)),
    "star.png": (64, 64, star(64, (255, 230, 90, 255))),
}


def matrix(angle_deg, sx, sy, tx, ty):
    """The 2x3 matrix 'a b c d tx ty' the scene files use: scale, then turn by the angle.

    The reader takes the turn from -asin(c), so c = -sin(angle)."""
    a = math.radians(angle_deg)
    c, s = math.cos(a), math.sin(a)
    return "%.5f %.5f %.5f %.5f %.2f %.2f" % (c * sx, s * sy, -s * sx, c * sy, tx, ty)


def windmill():
    frames = []
    for f in range(12):
        turn = f * 90.0 / 12
        blades = "".join(
            '      <Node name="blade%d" texture="anim/blade.png" matrix="%s"/>\n'
            % (b, matrix(turn + 90 * b, 1, 1, 10, 10))
            for b in range(4))
        frames.append(
            '  <Frame id="w%d">\n'
            '    <Node name="post" texture="anim/post.png" matrix="1 0 0 1 -8 0"/>\n'
            '    <Node name="hub" texture="anim/hub.png" color="FFFFD080" matrix="1 0 0 1 -10 -10">\n'
            '%s'
            '    </Node>\n'
            '  </Frame>\n' % (f, blades))
    return ("<Scene>\n<FPS>12</FPS>\n<Frames>\n" + "".join(frames) + "</Frames>\n</Scene>\n")


def signal():
    blocks = [("red", "1 0 0 1 0 0"), ("green", "1 0 0 1 0 0"),
              ("blue", "-1 0 0 -1 100 100"), ("yellow", "1 0 0 1 0 0")]
    frames = "".join(
        '  <Frame id="s%d"><Node name="%s" texture="anim/block_%s.png" matrix="%s"/></Frame>\n'
        % (i, name, name, m) for i, (name, m) in enumerate(blocks))
    return "<Scene>\n<FPS>4</FPS>\n<Frames>\n" + frames + "</Frames>\n</Scene>\n"


PAGE = """<Widget name="page" width="1024" height="768">
    <!-- Keyframes: the box slides in, turns past a full turn (350 -> 370 degrees), changes
         colour and blinks; "e_keyframes_step" fires at 1 s. A click sends "e_keyframes_play"
         with {"name":"spin","loop":true}, which turns the star for ever. The hero has no
         scenario of its own: skeleton frames start its walk, turn it round at 1 s and let
         it idle from 2 s. -->
    <Image name="box" x="60" y="100" image="anim/box.png"/>
    <Image name="star" x="300" y="320" image="anim/star.png"/>
    <SkeletonWidget name="hero" x="150" y="720" atlas="skeletons/hero.atlas" data="skeletons/hero.json"
                    base_scale="0.5"/>
    <AnimPlayer name="player" auto="enter" event="e_keyframes_play">
        <Anim name="enter">
            <Target name="box">
                <PositionFrame time="0" pos="60, 100"/>
                <PositionFrame time="1" pos="260, 100"/>
            </Target>
            <Target name="box">
                <ColorFrame time="0" color="FFFFFFFF"/>
                <ColorFrame time="1" color="FF40C0FF"/>
            </Target>
            <Target name="star">
                <RotateFrame time="0" angle="350"/>
                <RotateFrame time="2" angle="370"/>
            </Target>
            <Target name="star">
                <ScaleFrame time="0" scale="0.5 0.5"/>
                <ScaleFrame time="2" scale="1.5 1.5"/>
            </Target>
            <Target name="box">
                <EventFrame time="1" id="e_keyframes_step">{"step":"box arrived"}</EventFrame>
                <VisibleFrame time="1.5" visible="0"/>
                <VisibleFrame time="2" visible="1"/>
            </Target>
            <Target name="hero">
                <SkeletonFrame time="0" cmd="play" param="walk 1"/>
                <SkeletonFrame time="1" cmd="flip" param="1 0"/>
                <SkeletonFrame time="2" cmd="play" param="idle, 1"/>
            </Target>
        </Anim>
        <Anim name="spin">
            <Target name="star">
                <RotateFrame time="0" angle="0"/>
                <RotateFrame time="1" angle="360"/>
            </Target>
        </Anim>
    </AnimPlayer>
    <!-- Frame animations from exported scenes: a windmill and a four-colour signal whose
         events are logged by the page -->
    <SWFAnim name="windmill" x="640" y="220" ani="anim/windmill.xml"/>
    <SWFAnim name="signal" x="820" y="420" ani="anim/signal.xml">
        <Event id="e_signal_green" percent="0.25">{"colour":"green"}</Event>
        <Event id="e_signal_yellow" percent="0.75" once="1">{"colour":"yellow"}</Event>
    </SWFAnim>
</Widget>
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    for name, (w, h, pixel) in PICTURES.items():
        write(os.path.join(data, "resolution", "1366x768", "anim", name), png(w, h, pixel))
    aspect = os.path.join(data, "aspect", "1366x768")
    write(os.path.join(aspect, "anim", "windmill.xml"), windmill())
    write(os.path.join(aspect, "anim", "signal.xml"), signal())
    write(os.path.join(aspect, "harness_keyframes.xml"), PAGE)


if __name__ == "__main__":
    main()
