#!/usr/bin/env python3
"""Writes the pentagram pictures of the reaction page: a five-pointed star drawn in one stroke
inside a ring, one picture per light level. The reaction page picks
"interface/pentagram_03_<level>.png": level 1 for plenty of light (a bright gold star), 2 for
some (amber, the ring dimmer), 3 for little (a faint red star). PNG files made with the
standard library only.

    tools/art/make_pentagram_art.py [RESOLUTION_FOLDER]

The default folder is data/resolution/1366x768 below the repository (the 4:3 and portrait
folders fall back to it); the pictures go to its "interface" folder.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import png  # noqa: E402

SIZE = 100
SAMPLES = 3          # samples per pixel side, for smooth edges
RING_RADIUS = 44.0   # middle of the ring
RING_WIDTH = 4.0
STAR_RADIUS = 40.0   # the star's points touch the inside of the ring
STROKE = 4.0
GLOW = 10.0          # width of the soft glow around the lines

# level -> (line colour, glow colour, glow strength 0..1)
LEVELS = {
    1: ((255, 214, 90), (255, 180, 40), 0.55),
    2: ((230, 150, 60), (200, 110, 30), 0.35),
    3: ((190, 70, 60), (150, 40, 40), 0.15),
}


def star_points():
    """The five points of the star, the first at the top."""
    c = SIZE / 2.0
    return [(c + STAR_RADIUS * math.sin(2 * math.pi * k / 5), c - STAR_RADIUS * math.cos(2 * math.pi * k / 5))
            for k in range(5)]


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def make_pixel(level):
    line, glow, strength = LEVELS[level]
    points = star_points()
    # one stroke: every second point
    segments = [(points[(2 * k) % 5], points[(2 * k + 2) % 5]) for k in range(5)]
    c = SIZE / 2.0

    def coverage(px, py):
        """(line coverage, glow amount) at a sample point."""
        d = min(segment_distance(px, py, a, b) for a, b in segments)
        d = min(d, abs(math.hypot(px - c, py - c) - RING_RADIUS) * (STROKE / RING_WIDTH))
        if d <= STROKE / 2:
            return 1.0, 0.0
        if d <= STROKE / 2 + GLOW:
            return 0.0, (1.0 - (d - STROKE / 2) / GLOW) ** 2
        return 0.0, 0.0

    def pixel(x, y):
        lit = shine = 0.0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                a, g = coverage(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                lit += a
                shine += g
        n = SAMPLES * SAMPLES
        lit /= n
        shine = shine / n * strength
        alpha = lit + (1.0 - lit) * shine
        if alpha <= 0.0:
            return (0, 0, 0, 0)
        mix = lit / alpha
        rgb = tuple(int(round(line[i] * mix + glow[i] * (1.0 - mix))) for i in range(3))
        return rgb + (int(round(alpha * 255)),)
    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "resolution", "1366x768")
    folder = os.path.join(root, "interface")
    os.makedirs(folder, exist_ok=True)
    for level in sorted(LEVELS):
        with open(os.path.join(folder, "pentagram_03_%d.png" % level), "wb") as f:
            f.write(png(SIZE, SIZE, make_pixel(level)))


if __name__ == "__main__":
    main()
