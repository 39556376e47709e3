#!/usr/bin/env python3
"""Writes the pictures of the puzzle screens: the snowflake of the demo puzzle's win box, the
glow rings that pulse in the middle of the undo page, and the particle system that follows the
undone elements on their way into the middle. Plain shapes, PNG files made with the standard
library only.

    tools/art/make_puzzle_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository (the 4:3 and portrait
folders fall back to it).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PARTICLES = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Cold sparkles trailing an element that the undo page draws into the middle; written by
     tools/art/make_puzzle_art.py. -->
<ParticleSystem mandatory="0">
\t<ParticleEmitter>
\t\t<GeneralSettings name="undo_swirl" maxParticles="160" timeForGenerate="0.02" numGenerateParticle="2" minLifeTime="0.5" maxLifeTime="0.9"/>
\t\t<VisualParams partType="0" posX="0" posY="0" startSize0="10" startSize1="16" endSize="2" typeResp="0" quadRespSizeX="8" quadRespSizeY="8" sphereRespRad="0" respMaskName="" spriteName="spark_dot.png" numAnimFrame="1" animSpeed="0" bRndStartFrame="0" blendType="1" color1R="0.7" color1G="0.9" color1B="1" color1A="1" color2R="0.4" color2G="0.6" color2B="1" color2A="0.8" color3R="0.2" color3G="0.3" color3B="0.9" color3A="0" dtColor="0.5" dtAlpha="0.6"/>
\t\t<MovingAandDynamic startAngleMove0="0" startAngleMove1="6.28" startSpeed0="30" startSpeed1="10" acceleration0="0" acceleration1="0" posType="1" speedRotation="0" bRotateMoveVector="0"/>
\t\t<GravityAndPhisic gravityForce="0" windDirX="1" windDirY="0" windForce="0" bDestroyForCollision="0"/>
\t</ParticleEmitter>
</ParticleSystem>
"""


def snowflake(size):
    """Six arms with two pairs of twigs each, pale blue on a soft round glow."""
    c = (size - 1) / 2.0
    arm = size * 0.42

    def near_segment(px, py, ax, ay, bx, by, width):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        qx, qy = ax + t * dx, ay + t * dy
        return math.hypot(px - qx, py - qy) <= width

    segments = []
    for k in range(6):
        a = math.radians(90 + k * 60)
        ex, ey = c + math.cos(a) * arm, c - math.sin(a) * arm
        segments.append((c, c, ex, ey))
        for f in (0.45, 0.7):
            bx, by = c + math.cos(a) * arm * f, c - math.sin(a) * arm * f
            for side in (-1, 1):
                b = a + side * math.radians(45)
                length = arm * (0.32 if f < 0.5 else 0.22)
                segments.append((bx, by, bx + math.cos(b) * length, by - math.sin(b) * length))

    def pixel(x, y):
        for s in segments:
            if near_segment(x, y, *s, width=size * 0.025):
                return (235, 245, 255, 255)
        d = math.hypot(x - c, y - c) / (size / 2.0)
        if d < 1.0:
            return (90, 150, 230, int(120 * (1 - d) ** 1.5))
        return (0, 0, 0, 0)
    return pixel


def ring(size, colour):
    """A soft ring (the pulsing glow of the undo page)."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c) / (size / 2.0)
        a = max(0.0, 1.0 - abs(d - 0.8) / 0.18)
        return colour + (int(255 * a),)
    return pixel


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "resolution", "1366x768")
    os.makedirs(os.path.join(folder, "puzzle"), exist_ok=True)
    with open(os.path.join(folder, "puzzle", "snow_win.png"), "wb") as out:
        out.write(png(160, 160, snowflake(160)))
    with open(os.path.join(folder, "puzzle", "undo_ring.png"), "wb") as out:
        out.write(png(240, 240, ring(240, (120, 180, 255))))
    with open(os.path.join(folder, "puzzle", "undo_ring_small.png"), "wb") as out:
        out.write(png(160, 160, ring(160, (200, 230, 255))))
    with open(os.path.join(folder, "particles", "undo_swirl.ps"), "w", encoding="utf-8") as out:
        out.write(PARTICLES)


if __name__ == "__main__":
    main()
