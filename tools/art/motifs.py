"""Motif drawers of the demo's pictures: each draws one subject (a flame, a drop, a stone, a tree,
a fish, a key...) on a canvas.Canvas inside a box given by its left, top and side, so the same
drawer serves an 80-pixel element cell, a group picture or a contact sheet.

    draw(canvas, "fire", x, y, side)      # the element "fire" (names are matched lower-case)
    commodity(canvas, "mana", x, y, side) # the icon of a commodity

ELEMENTS maps every element name of the demo to its drawer; COMMODITIES every commodity."""
import math
import zlib

from canvas import Canvas, mix, shade

INK = (40, 30, 40)          # outline colour of every motif


class Box:
    """Maps the unit square (0..1) to the drawing box."""

    def __init__(self, c, x, y, side):
        self.c, self.x, self.y, self.s = c, x, y, side

    def p(self, u, v):
        return (self.x + u * self.s, self.y + v * self.s)

    def pts(self, uvs):
        return [self.p(u, v) for u, v in uvs]

    def d(self, n):
        return n * self.s

    # shapes in unit coordinates, each with an optional dark outline of width ow (units)
    def poly(self, uvs, col, ow=0.035):
        pts = self.pts(uvs)
        if ow:
            self.c.polyline(pts + [pts[0]], self.d(ow * 2), INK)
        self.c.polygon(pts, col)

    def ell(self, u, v, ru, rv, col, ow=0.035, angle=0.0):
        if ow:
            self.c.ellipse(self.x + u * self.s, self.y + v * self.s, self.d(ru + ow), self.d(rv + ow),
                           INK, angle)
        self.c.ellipse(self.x + u * self.s, self.y + v * self.s, self.d(ru), self.d(rv), col, angle)

    def circ(self, u, v, r, col, ow=0.035):
        self.ell(u, v, r, r, col, ow)

    def rnd(self, u0, v0, u1, v1, r, col, ow=0.035):
        if ow:
            self.c.rounded(self.x + (u0 - ow) * self.s, self.y + (v0 - ow) * self.s,
                           self.x + (u1 + ow) * self.s, self.y + (v1 + ow) * self.s, self.d(r + ow), INK)
        self.c.rounded(self.x + u0 * self.s, self.y + v0 * self.s, self.x + u1 * self.s,
                       self.y + v1 * self.s, self.d(r), col)

    def line(self, u0, v0, u1, v1, w, col, ow=0.03):
        a, b = self.p(u0, v0), self.p(u1, v1)
        if ow:
            self.c.line(a[0], a[1], b[0], b[1], self.d(w + ow * 2), INK)
        self.c.line(a[0], a[1], b[0], b[1], self.d(w), col)

    def curve(self, uvs, w, col, ow=0.03):
        pts = self.pts(uvs)
        if ow:
            self.c.polyline(pts, self.d(w + ow * 2), INK)
        self.c.polyline(pts, self.d(w), col)

    def star(self, u, v, ro, ri, n, col, ow=0.03, angle=-math.pi / 2):
        if ow:
            self.c.star(self.x + u * self.s, self.y + v * self.s, self.d(ro + ow * 1.6),
                        self.d(ri + ow), n, INK, angle)
        self.c.star(self.x + u * self.s, self.y + v * self.s, self.d(ro), self.d(ri), n, col, angle)


def vgrad(box, v0, v1, top, bottom):
    """A vertical gradient fill between unit heights v0 and v1."""
    y0, y1 = box.y + v0 * box.s, box.y + v1 * box.s

    def colour(x, y):
        t = min(1.0, max(0.0, (y - y0) / float(y1 - y0 or 1)))
        return mix(top, bottom, t)
    return colour


def rgrad(box, u, v, r, inner, outer):
    """A radial gradient fill around (u, v) with radius r (units)."""
    cx, cy, rr = box.x + u * box.s, box.y + v * box.s, r * box.s

    def colour(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / rr)
        return mix(inner, outer, t)
    return colour


def bezier(p0, p1, p2, n=12):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / float(n) for i in range(n + 1))]


def drop_uv(u, v, r, tip):
    """A drop shape: a circle of radius r around (u, v) drawn up to a point at height tip."""
    # the round part from the upper right, under the bottom, to the upper left; then the tip
    pts = []
    steps = 30
    for i in range(steps + 1):
        a = math.radians(-30 + 240 * i / steps)
        pts.append((u + r * math.cos(a), v + r * math.sin(a)))
    pts.append((u, tip))
    return pts


def flame_uv(u, v, w, h, lean=0.0):
    """A flame of width w and height h standing on (u, v) (its bottom centre)."""
    pts = []
    steps = 18
    for i in range(steps + 1):
        a = math.pi * i / steps
        pts.append((u + w / 2 * math.cos(a), v - h * 0.28 + h * 0.28 * math.sin(a)))
    # left side up to the tip and down the right with a lick
    pts += bezier((u - w / 2, v - h * 0.28), (u - w * 0.5, v - h * 0.75), (u + lean - w * 0.05, v - h), 10)[1:]
    pts += bezier((u + lean - w * 0.05, v - h), (u + w * 0.15, v - h * 0.6), (u + w * 0.28, v - h * 0.72), 6)[1:]
    pts += bezier((u + w * 0.28, v - h * 0.72), (u + w * 0.55, v - h * 0.45), (u + w / 2, v - h * 0.28), 8)[1:]
    return pts


def cloud_uv(box, u, v, w, col, ow=0.035):
    """A cloud of width w whose bottom line is at v."""
    bumps = [(-0.3, -0.05, 0.2), (0.0, -0.2, 0.27), (0.3, -0.07, 0.21), (0.1, 0.02, 0.2),
             (-0.15, 0.03, 0.18)]
    if ow:
        for du, dv, r in bumps:
            box.c.circle(*box.p(u + du * w, v - 0.15 * w + dv * w), box.d(r * w + ow), INK)
        box.c.rounded(*box.p(u - 0.5 * w - ow, v - 0.2 * w), *box.p(u + 0.5 * w + ow, v + ow),
                      box.d(0.1 * w + ow), INK)
    for du, dv, r in bumps:
        box.c.circle(*box.p(u + du * w, v - 0.15 * w + dv * w), box.d(r * w), col)
    box.c.rounded(*box.p(u - 0.5 * w, v - 0.2 * w), *box.p(u + 0.5 * w, v), box.d(0.1 * w), col)


# --- elements ------------------------------------------------------------------------------

def water(b):
    b.poly(drop_uv(0.5, 0.62, 0.27, 0.08), vgrad(b, 0.1, 0.9, (110, 190, 255), (20, 80, 200)))
    b.ell(0.4, 0.6, 0.05, 0.1, (220, 240, 255), 0, angle=0.4)


def fire(b):
    b.poly(flame_uv(0.5, 0.9, 0.62, 0.82, 0.05), vgrad(b, 0.1, 0.9, (255, 200, 40), (230, 60, 20)))
    b.poly(flame_uv(0.5, 0.88, 0.32, 0.45, -0.02), (255, 235, 120), 0)


def earth(b):
    b.poly([(0.08, 0.78), (0.2, 0.5), (0.38, 0.38), (0.6, 0.36), (0.8, 0.48), (0.93, 0.78)],
           vgrad(b, 0.35, 0.8, (150, 100, 55), (95, 60, 30)))
    b.rnd(0.06, 0.74, 0.94, 0.86, 0.05, (90, 55, 25))
    for u, v, r in ((0.35, 0.6, 0.05), (0.6, 0.55, 0.04), (0.7, 0.68, 0.035), (0.48, 0.7, 0.03)):
        b.circ(u, v, r, (190, 150, 100), 0.02)
    for u in (0.3, 0.5, 0.66):
        b.curve([(u, 0.4), (u - 0.03, 0.26)], 0.035, (80, 170, 60), 0.02)


def air(b):
    col = (170, 225, 255)
    b.curve([(0.08, 0.35), (0.45, 0.35), (0.6, 0.3), (0.63, 0.2), (0.55, 0.14), (0.47, 0.2)], 0.07, col)
    b.curve([(0.08, 0.52), (0.7, 0.52), (0.85, 0.46), (0.88, 0.36), (0.8, 0.3), (0.72, 0.35)], 0.07, col)
    b.curve([(0.15, 0.7), (0.55, 0.7), (0.68, 0.76), (0.7, 0.86), (0.6, 0.9), (0.53, 0.84)], 0.07, col)


def steam(b):
    b.rnd(0.2, 0.72, 0.8, 0.9, 0.06, (150, 160, 175))
    for u in (0.33, 0.5, 0.67):
        b.curve([(u, 0.68), (u - 0.06, 0.56), (u + 0.06, 0.42), (u - 0.05, 0.28), (u + 0.02, 0.12)],
                0.07, (235, 240, 245))


def cloud(b):
    cloud_uv(b, 0.5, 0.72, 0.86, (250, 252, 255))
    b.c.ellipse(*b.p(0.42, 0.45), b.d(0.12), b.d(0.07), (255, 255, 255))


def rain(b):
    cloud_uv(b, 0.5, 0.52, 0.82, (170, 180, 200))
    for u, v in ((0.28, 0.66), (0.5, 0.74), (0.72, 0.66), (0.39, 0.86), (0.62, 0.88)):
        b.poly(drop_uv(u, v, 0.05, v - 0.11), (60, 130, 230), 0.025)


def storm(b):
    cloud_uv(b, 0.5, 0.5, 0.86, (80, 85, 110))
    for u in (0.25, 0.45, 0.65, 0.85):
        b.line(u, 0.6, u - 0.12, 0.9, 0.035, (120, 170, 240), 0.015)
    b.curve([(0.05, 0.2), (0.3, 0.14), (0.4, 0.06)], 0.04, (200, 210, 230), 0.02)


def lightning(b):
    b.poly([(0.58, 0.04), (0.24, 0.54), (0.47, 0.54), (0.36, 0.96), (0.78, 0.4), (0.54, 0.4),
            (0.7, 0.04)], vgrad(b, 0.0, 1.0, (255, 250, 140), (250, 190, 20)))


def snow(b):
    col = (200, 235, 255)
    for k in range(6):
        a = math.pi / 3 * k
        ex, ey = 0.5 + 0.4 * math.cos(a), 0.5 + 0.4 * math.sin(a)
        b.line(0.5, 0.5, ex, ey, 0.06, col, 0.025)
        for f in (0.55,):
            mx, my = 0.5 + 0.4 * f * math.cos(a), 0.5 + 0.4 * f * math.sin(a)
            for s in (-1, 1):
                b.line(mx, my, mx + 0.14 * math.cos(a + s * 0.8), my + 0.14 * math.sin(a + s * 0.8),
                       0.045, col, 0.02)
    b.circ(0.5, 0.5, 0.08, (240, 250, 255), 0.025)


def mud(b):
    b.ell(0.5, 0.7, 0.42, 0.18, (110, 75, 40))
    b.ell(0.5, 0.66, 0.3, 0.1, (140, 100, 55), 0)
    for u, v, r in ((0.35, 0.52, 0.08), (0.6, 0.46, 0.06), (0.7, 0.58, 0.045)):
        b.circ(u, v, r, (125, 90, 50), 0.025)
        b.c.circle(*b.p(u - r * 0.3, v - r * 0.35), b.d(r * 0.3), (190, 160, 120))


def stone(b):
    b.poly([(0.12, 0.72), (0.2, 0.4), (0.42, 0.24), (0.7, 0.27), (0.88, 0.48), (0.86, 0.76),
            (0.55, 0.84), (0.25, 0.82)], vgrad(b, 0.2, 0.85, (185, 185, 195), (105, 105, 120)))
    b.curve([(0.45, 0.35), (0.52, 0.5), (0.46, 0.62)], 0.025, (80, 80, 95), 0)
    b.ell(0.36, 0.42, 0.08, 0.04, (220, 220, 230), 0, angle=-0.5)


def sand(b):
    b.poly([(0.04, 0.84), (0.3, 0.48), (0.5, 0.62), (0.7, 0.4), (0.96, 0.84)],
           vgrad(b, 0.4, 0.85, (250, 225, 150), (220, 180, 90)))
    for i in range(14):
        u = 0.15 + (i * 0.37) % 0.7
        v = 0.66 + ((i * 0.23) % 0.15)
        b.c.circle(*b.p(u, v), b.d(0.018), (170, 130, 60))
    # an hourglass hint above: a few falling grains
    for v in (0.14, 0.24, 0.34):
        b.c.circle(*b.p(0.7, v), b.d(0.025), (220, 180, 90))


def lava(b):
    b.poly([(0.1, 0.86), (0.25, 0.4), (0.38, 0.52), (0.5, 0.18), (0.62, 0.5), (0.76, 0.36),
            (0.9, 0.86)], (70, 35, 30))
    b.poly([(0.44, 0.34), (0.5, 0.22), (0.56, 0.34), (0.6, 0.86), (0.4, 0.86)],
           vgrad(b, 0.2, 0.9, (255, 220, 60), (240, 70, 20)), 0)
    b.poly([(0.2, 0.86), (0.34, 0.66), (0.44, 0.8)], (240, 90, 20), 0)
    b.poly([(0.62, 0.8), (0.72, 0.62), (0.82, 0.86)], (240, 110, 20), 0)
    for u, v in ((0.5, 0.1), (0.38, 0.14), (0.62, 0.12)):
        b.circ(u, v, 0.035, (255, 140, 30), 0.02)


def clay(b):
    b.poly([(0.14, 0.8), (0.18, 0.5), (0.32, 0.36), (0.55, 0.32), (0.78, 0.4), (0.88, 0.62),
            (0.84, 0.82)], vgrad(b, 0.3, 0.85, (220, 130, 90), (170, 80, 50)))
    for u in (0.38, 0.5, 0.62):
        b.c.ellipse(*b.p(u, 0.5), b.d(0.04), b.d(0.07), (150, 70, 45))
    b.ell(0.3, 0.48, 0.05, 0.03, (240, 170, 130), 0)


def mountain(b):
    b.poly([(0.02, 0.86), (0.38, 0.18), (0.6, 0.56), (0.72, 0.38), (0.98, 0.86)],
           vgrad(b, 0.2, 0.9, (140, 130, 130), (80, 90, 80)))
    b.poly([(0.38, 0.18), (0.5, 0.4), (0.44, 0.36), (0.38, 0.44), (0.32, 0.36), (0.27, 0.39)],
           (250, 250, 255), 0.02)
    b.poly([(0.72, 0.38), (0.79, 0.51), (0.72, 0.48), (0.66, 0.5)], (250, 250, 255), 0.02)


def energy(b):
    for k in range(8):
        a = math.pi / 4 * k + 0.2
        b.line(0.5 + 0.28 * math.cos(a), 0.5 + 0.28 * math.sin(a), 0.5 + 0.44 * math.cos(a),
               0.5 + 0.44 * math.sin(a), 0.04, (230, 140, 255), 0.015)
    b.circ(0.5, 0.5, 0.27, rgrad(b, 0.45, 0.45, 0.3, (255, 220, 255), (160, 50, 220)))
    b.poly([(0.54, 0.3), (0.4, 0.53), (0.5, 0.53), (0.45, 0.72), (0.62, 0.46), (0.52, 0.46),
            (0.6, 0.3)], (255, 255, 150), 0.02)


def heat(b):
    b.rnd(0.42, 0.1, 0.58, 0.7, 0.08, (235, 235, 240))
    b.circ(0.5, 0.76, 0.13, (220, 40, 30))
    b.c.rounded(*b.p(0.46, 0.3), *b.p(0.54, 0.76), b.d(0.04), (220, 40, 30))
    for v in (0.2, 0.3, 0.4, 0.5):
        b.line(0.6, v, 0.68, v, 0.025, INK, 0)
    for u in (0.2, 0.8):
        b.curve([(u, 0.74), (u - 0.05, 0.6), (u + 0.05, 0.46), (u, 0.34)], 0.045, (255, 120, 40), 0.02)


def sun(b):
    for k in range(12):
        a = math.pi / 6 * k
        b.poly([(0.5 + 0.3 * math.cos(a - 0.17), 0.5 + 0.3 * math.sin(a - 0.17)),
                (0.5 + 0.47 * math.cos(a), 0.5 + 0.47 * math.sin(a)),
                (0.5 + 0.3 * math.cos(a + 0.17), 0.5 + 0.3 * math.sin(a + 0.17))], (255, 170, 20), 0.02)
    b.circ(0.5, 0.5, 0.29, rgrad(b, 0.44, 0.44, 0.32, (255, 250, 170), (255, 200, 30)))


def coal(b):
    b.poly([(0.1, 0.78), (0.16, 0.52), (0.34, 0.42), (0.5, 0.5), (0.48, 0.8)], (45, 45, 50))
    b.poly([(0.42, 0.8), (0.46, 0.46), (0.62, 0.3), (0.86, 0.42), (0.9, 0.78)], (30, 30, 36))
    b.poly([(0.3, 0.86), (0.34, 0.64), (0.56, 0.6), (0.7, 0.7), (0.66, 0.88)], (55, 55, 62))
    for u, v in ((0.66, 0.4), (0.22, 0.56), (0.45, 0.68)):
        b.poly([(u, v), (u + 0.07, v + 0.02), (u + 0.03, v + 0.05)], (170, 180, 200), 0)


def light(b):
    for k in range(7):
        a = math.pi + math.pi / 6 * k
        b.line(0.5 + 0.34 * math.cos(a), 0.42 + 0.34 * math.sin(a), 0.5 + 0.46 * math.cos(a),
               0.42 + 0.46 * math.sin(a), 0.04, (255, 220, 80), 0.015)
    b.poly(Canvas.ellipse_points(0.5, 0.42, 0.25, 0.25, 0, math.radians(140), math.radians(400), 40) +
           [(0.6, 0.7), (0.4, 0.7)], rgrad(b, 0.5, 0.4, 0.3, (255, 255, 220), (255, 215, 60)))
    b.rnd(0.38, 0.7, 0.62, 0.88, 0.03, (150, 150, 160))
    for v in (0.75, 0.81):
        b.line(0.39, v, 0.61, v, 0.02, (90, 90, 100), 0)
    b.curve([(0.44, 0.58), (0.47, 0.45), (0.5, 0.55), (0.53, 0.45), (0.56, 0.58)], 0.025, (230, 150, 40), 0)


def seed(b):
    b.ell(0.5, 0.66, 0.2, 0.14, (170, 115, 60), angle=-0.3)
    b.curve([(0.43, 0.66), (0.56, 0.62)], 0.025, (120, 75, 35), 0)
    b.curve([(0.5, 0.54), (0.5, 0.36), (0.46, 0.24)], 0.045, (80, 170, 60))
    b.poly([(0.48, 0.34), (0.32, 0.2), (0.22, 0.3), (0.36, 0.38)], (110, 200, 80), 0.025)
    b.poly([(0.5, 0.3), (0.64, 0.14), (0.76, 0.22), (0.6, 0.34)], (110, 200, 80), 0.025)


def grass(b):
    cols = [(70, 160, 50), (100, 190, 60), (60, 140, 45)]
    blades = [(0.2, -0.12), (0.32, 0.04), (0.44, -0.06), (0.56, 0.08), (0.68, -0.04), (0.8, 0.1)]
    for i, (u, lean) in enumerate(blades):
        top = 0.16 + (i % 3) * 0.06
        b.poly([(u - 0.06, 0.86), (u + lean, top), (u + 0.06, 0.86)], cols[i % 3], 0.025)
    b.rnd(0.08, 0.82, 0.92, 0.9, 0.03, (90, 140, 50))


def tree(b):
    b.poly([(0.44, 0.9), (0.46, 0.55), (0.54, 0.55), (0.56, 0.9)], (130, 85, 45))
    clumps = ((0.32, 0.44, 0.17), (0.68, 0.44, 0.17), (0.5, 0.3, 0.22), (0.5, 0.5, 0.18))
    for u, v, r in clumps:          # outlines first, so the crown's clumps merge into one
        b.circ(u, v, r, (60, 150, 60))
    for u, v, r in clumps:
        b.circ(u, v, r, (60, 150, 60), 0)
    b.circ(0.43, 0.24, 0.07, (110, 190, 90), 0)


def flower(b):
    b.curve([(0.5, 0.55), (0.48, 0.75), (0.5, 0.94)], 0.05, (70, 150, 50))
    b.poly([(0.49, 0.8), (0.3, 0.66), (0.26, 0.76)], (90, 180, 60), 0.02)
    for k in range(6):
        a = math.pi / 3 * k
        b.ell(0.5 + 0.16 * math.cos(a), 0.38 + 0.16 * math.sin(a), 0.12, 0.08, (245, 110, 170), 0.025,
              angle=a)
    b.circ(0.5, 0.38, 0.09, (255, 210, 50), 0.025)


def moss(b):
    b.poly([(0.1, 0.84), (0.18, 0.56), (0.4, 0.46), (0.7, 0.48), (0.88, 0.62), (0.9, 0.84)], (140, 140, 150))
    for i in range(9):
        u = 0.16 + i * 0.085
        v = 0.56 - 0.08 * math.sin(i * 0.7) + (0.04 if i in (0, 8) else 0)
        b.circ(u, v, 0.08, (90, 160, 60) if i % 2 else (120, 185, 70), 0.02)
    for u in (0.3, 0.55, 0.75):
        b.c.circle(*b.p(u, 0.43), b.d(0.025), (200, 230, 110))


def worm(b):
    pts = [(0.12 + 0.76 * t, 0.58 + 0.16 * math.sin(t * 2 * math.pi * 1.1)) for t in
           (i / 24.0 for i in range(25))]
    b.curve(pts, 0.14, (240, 150, 160), 0.035)
    for t in (0.25, 0.35, 0.45):
        u, v = pts[int(t * 24)]
        b.c.ellipse(*b.p(u, v), b.d(0.012), b.d(0.06), (200, 100, 120))
    u, v = pts[-1]
    b.c.circle(*b.p(u - 0.02, v - 0.025), b.d(0.022), INK)


def fish(b):
    b.poly([(0.18, 0.5), (0.04, 0.3), (0.04, 0.7)], (250, 140, 40))
    b.ell(0.52, 0.5, 0.34, 0.2, vgrad(b, 0.3, 0.7, (255, 190, 60), (240, 110, 30)))
    b.poly([(0.46, 0.32), (0.56, 0.18), (0.64, 0.33)], (240, 120, 30), 0.025)
    b.curve([(0.42, 0.36), (0.38, 0.5), (0.42, 0.64)], 0.025, (200, 80, 20), 0)
    b.circ(0.72, 0.45, 0.05, (255, 255, 255), 0.02)
    b.c.circle(*b.p(0.73, 0.45), b.d(0.025), INK)


def bird(b):
    b.poly([(0.16, 0.52), (0.02, 0.4), (0.06, 0.62)], (60, 110, 200))
    b.ell(0.46, 0.56, 0.28, 0.19, (80, 140, 230))
    b.circ(0.7, 0.38, 0.14, (80, 140, 230))
    b.poly([(0.8, 0.34), (0.96, 0.4), (0.82, 0.44)], (250, 180, 40), 0.02)
    b.poly([(0.28, 0.5), (0.5, 0.36), (0.58, 0.56)], (50, 95, 180), 0.02)
    b.circ(0.73, 0.35, 0.03, INK, 0)
    b.line(0.42, 0.74, 0.4, 0.88, 0.025, (200, 140, 40), 0.01)
    b.line(0.52, 0.74, 0.52, 0.88, 0.025, (200, 140, 40), 0.01)


def egg(b):
    # an oval narrower at its top
    outline = [(0.5 + 0.26 * math.cos(t) * (1 - 0.18 * math.sin(t) if math.sin(t) < 0 else 1),
                0.56 + 0.33 * math.sin(t)) for t in (i * 2 * math.pi / 50 for i in range(50))]
    b.poly(outline, vgrad(b, 0.2, 0.9, (255, 250, 235), (230, 210, 170)))
    for u, v in ((0.42, 0.46), (0.58, 0.56), (0.48, 0.72), (0.62, 0.38)):
        b.c.circle(*b.p(u, v), b.d(0.025), (180, 140, 100))


def brick(b):
    red = vgrad(b, 0.2, 0.8, (210, 90, 60), (160, 60, 40))
    b.rnd(0.06, 0.52, 0.47, 0.8, 0.02, red)
    b.rnd(0.53, 0.52, 0.94, 0.8, 0.02, red)
    b.rnd(0.25, 0.2, 0.75, 0.48, 0.02, red)
    for u, v in ((0.35, 0.3), (0.5, 0.38), (0.62, 0.29), (0.2, 0.64), (0.72, 0.66)):
        b.c.circle(*b.p(u, v), b.d(0.018), (120, 40, 30))


def glass(b):
    b.poly([(0.26, 0.14), (0.74, 0.14), (0.66, 0.88), (0.34, 0.88)], (200, 235, 250, 200))
    b.poly([(0.3, 0.46), (0.7, 0.46), (0.66, 0.86), (0.34, 0.86)], (120, 200, 240, 220), 0)
    b.line(0.34, 0.22, 0.39, 0.78, 0.04, (255, 255, 255), 0)
    b.ell(0.5, 0.15, 0.24, 0.04, (230, 245, 255), 0.02)


def pottery(b):
    pts = []
    prof = [(0.12, 0.16), (0.1, 0.22), (0.2, 0.34), (0.3, 0.5), (0.3, 0.66), (0.2, 0.82), (0.14, 0.9)]
    for dx, v in prof:
        pts.append((0.5 - dx, v))
    for dx, v in reversed(prof):
        pts.append((0.5 + dx, v))
    b.poly(pts, vgrad(b, 0.1, 0.9, (225, 130, 70), (170, 80, 40)))
    b.c.rect(*b.p(0.22, 0.5), *b.p(0.78, 0.58), (60, 35, 30))
    for u in (0.3, 0.42, 0.54, 0.66):
        b.c.polygon(b.pts([(u, 0.5), (u + 0.05, 0.54), (u, 0.58)]), (240, 200, 120))
    b.curve([(0.38, 0.22), (0.22, 0.28), (0.24, 0.42)], 0.035, (190, 100, 50))
    b.curve([(0.62, 0.22), (0.78, 0.28), (0.76, 0.42)], 0.035, (190, 100, 50))


def tool(b):
    b.line(0.3, 0.86, 0.62, 0.36, 0.1, (170, 115, 60))
    b.poly([(0.42, 0.26), (0.64, 0.06), (0.9, 0.32), (0.84, 0.38), (0.64, 0.22), (0.52, 0.36)],
           vgrad(b, 0.05, 0.4, (200, 205, 215), (110, 115, 130)))


def wine(b):
    b.rnd(0.12, 0.36, 0.38, 0.9, 0.06, (80, 20, 50))
    b.rnd(0.2, 0.1, 0.3, 0.4, 0.02, (80, 20, 50))
    b.rnd(0.15, 0.55, 0.35, 0.72, 0.01, (240, 230, 200), 0)
    bowl = Canvas.ellipse_points(0.67, 0.36, 0.18, 0.18, 0, 0, math.pi, 20)
    b.poly([(0.49, 0.2), (0.85, 0.2)] + bowl, (230, 240, 250, 220))
    b.poly([(0.5, 0.32), (0.84, 0.32)] + bowl, (190, 30, 60), 0)
    b.line(0.67, 0.54, 0.67, 0.84, 0.035, (220, 230, 240), 0.02)
    b.ell(0.67, 0.86, 0.12, 0.03, (220, 230, 240), 0.02)


def beer(b):
    b.rnd(0.2, 0.26, 0.66, 0.9, 0.05, vgrad(b, 0.3, 0.9, (255, 200, 60), (220, 140, 20)))
    b.c.arc(*b.p(0.7, 0.56), b.d(0.15), -math.pi / 2, math.pi / 2, b.d(0.07), INK)
    b.c.arc(*b.p(0.7, 0.56), b.d(0.15), -math.pi / 2, math.pi / 2, b.d(0.035), (230, 230, 230))
    for u, r in ((0.25, 0.09), (0.38, 0.11), (0.52, 0.1), (0.63, 0.08)):
        b.circ(u, 0.26, r, (255, 255, 250), 0.025)
    for u in (0.32, 0.44, 0.56):
        b.line(u, 0.45, u, 0.82, 0.025, (255, 225, 120), 0)


def lantern(b):
    b.c.arc(*b.p(0.5, 0.2), b.d(0.1), math.pi, 2 * math.pi, b.d(0.05), INK)
    b.rnd(0.28, 0.18, 0.72, 0.28, 0.03, (60, 60, 70))
    b.rnd(0.3, 0.28, 0.7, 0.8, 0.04, (255, 220, 120, 230))
    b.poly(flame_uv(0.5, 0.7, 0.16, 0.3), (255, 140, 30), 0.015)
    b.line(0.3, 0.28, 0.3, 0.8, 0.04, (60, 60, 70), 0)
    b.line(0.7, 0.28, 0.7, 0.8, 0.04, (60, 60, 70), 0)
    b.rnd(0.24, 0.8, 0.76, 0.9, 0.03, (60, 60, 70))


def compass(b):
    b.circ(0.5, 0.5, 0.42, (200, 160, 70))
    b.circ(0.5, 0.5, 0.35, (245, 240, 225), 0.02)
    b.poly([(0.5, 0.16), (0.57, 0.5), (0.43, 0.5)], (220, 40, 40), 0.015)
    b.poly([(0.5, 0.84), (0.57, 0.5), (0.43, 0.5)], (70, 80, 100), 0.015)
    b.circ(0.5, 0.5, 0.04, (200, 160, 70), 0.015)


def key(b):
    gold = vgrad(b, 0.2, 0.8, (255, 225, 90), (200, 150, 30))
    b.line(0.4, 0.5, 0.9, 0.5, 0.1, gold)
    b.rnd(0.74, 0.5, 0.8, 0.68, 0.01, gold)
    b.rnd(0.84, 0.5, 0.9, 0.64, 0.01, gold)
    b.c.ring(*b.p(0.26, 0.5), b.d(0.22), b.d(0.09) - 0.5, INK)
    b.c.ring(*b.p(0.26, 0.5), b.d(0.19), b.d(0.11), (240, 200, 60))


def path(b):
    b.rnd(0.04, 0.2, 0.96, 0.92, 0.1, (120, 190, 90))
    b.poly([(0.36, 0.92), (0.66, 0.92), (0.58, 0.7), (0.42, 0.52), (0.5, 0.34), (0.56, 0.2),
            (0.5, 0.2), (0.42, 0.34), (0.32, 0.52), (0.4, 0.7)], (225, 195, 140), 0.02)
    for u, v in ((0.2, 0.4), (0.8, 0.5), (0.18, 0.78), (0.82, 0.8)):
        b.circ(u, v, 0.04, (70, 140, 60), 0.015)


def map_(b):
    b.poly([(0.08, 0.2), (0.36, 0.12), (0.64, 0.2), (0.92, 0.12), (0.92, 0.8), (0.64, 0.88),
            (0.36, 0.8), (0.08, 0.88)], (240, 225, 180))
    b.line(0.36, 0.12, 0.36, 0.8, 0.015, (190, 170, 120), 0)
    b.line(0.64, 0.2, 0.64, 0.88, 0.015, (190, 170, 120), 0)
    for u, v in [(0.18, 0.72), (0.26, 0.6), (0.36, 0.55), (0.46, 0.6), (0.55, 0.5), (0.6, 0.4), (0.68, 0.34)]:
        b.c.circle(*b.p(u, v), b.d(0.022), (170, 60, 40))
    b.line(0.72, 0.22, 0.84, 0.36, 0.04, (210, 30, 30), 0)
    b.line(0.84, 0.22, 0.72, 0.36, 0.04, (210, 30, 30), 0)


def door(b):
    arch = Canvas.ellipse_points(0.5, 0.38, 0.28, 0.26, 0, math.pi, 2 * math.pi, 20)
    b.poly([(0.22, 0.92)] + arch + [(0.78, 0.92)], (70, 70, 80))
    inner = Canvas.ellipse_points(0.5, 0.4, 0.22, 0.21, 0, math.pi, 2 * math.pi, 20)
    b.poly([(0.28, 0.92)] + inner + [(0.72, 0.92)], vgrad(b, 0.2, 0.9, (190, 120, 60), (130, 80, 40)), 0)
    for u in (0.39, 0.5, 0.61):
        b.line(u, 0.26, u, 0.9, 0.015, (100, 60, 30), 0)
    b.circ(0.64, 0.62, 0.03, (250, 210, 70), 0.015)


def treasure(b):
    b.rnd(0.1, 0.46, 0.9, 0.88, 0.03, (150, 90, 40))
    for u, v, r in ((0.3, 0.4, 0.08), (0.45, 0.36, 0.09), (0.6, 0.38, 0.08), (0.72, 0.42, 0.07)):
        b.circ(u, v, r, (255, 210, 50), 0.02)
    b.poly([(0.1, 0.46), (0.9, 0.46), (0.92, 0.58), (0.08, 0.58)], (120, 70, 30))
    b.line(0.1, 0.72, 0.9, 0.72, 0.04, (210, 170, 60), 0.015)
    b.rnd(0.44, 0.54, 0.56, 0.68, 0.02, (230, 190, 60), 0.02)
    b.star(0.5, 0.2, 0.09, 0.04, 4, (255, 255, 200), 0.015)


def human(b):
    col = (80, 120, 190)
    b.circ(0.5, 0.2, 0.12, (240, 195, 160))
    b.poly([(0.32, 0.36), (0.68, 0.36), (0.66, 0.64), (0.34, 0.64)], col)
    b.line(0.34, 0.4, 0.2, 0.62, 0.08, col)
    b.line(0.66, 0.4, 0.8, 0.62, 0.08, col)
    b.line(0.42, 0.64, 0.4, 0.9, 0.09, (60, 60, 90))
    b.line(0.58, 0.64, 0.6, 0.9, 0.09, (60, 60, 90))


def life(b):
    pts = [(0.5 + 0.4 * 16 * math.sin(t) ** 3 / 16.0,
            0.5 - 0.4 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 16.0)
           for t in (i * 2 * math.pi / 60 for i in range(60))]
    b.poly(pts, vgrad(b, 0.1, 0.9, (255, 100, 110), (200, 20, 50)))
    b.curve([(0.5, 0.76), (0.5, 0.52)], 0.04, (70, 160, 60), 0.015)
    b.poly([(0.5, 0.56), (0.36, 0.42), (0.46, 0.38)], (100, 200, 80), 0.015)
    b.poly([(0.5, 0.5), (0.64, 0.38), (0.56, 0.34)], (100, 200, 80), 0.015)


def metal(b):
    top = [(0.26, 0.36), (0.74, 0.36), (0.88, 0.66), (0.12, 0.66)]
    b.poly(top, vgrad(b, 0.3, 0.7, (230, 235, 245), (140, 150, 165)))
    b.poly([(0.12, 0.66), (0.88, 0.66), (0.88, 0.76), (0.12, 0.76)], (110, 115, 130))
    b.line(0.3, 0.42, 0.62, 0.42, 0.03, (255, 255, 255), 0)


def book(b):
    b.poly([(0.5, 0.28), (0.08, 0.2), (0.08, 0.8), (0.5, 0.88)], (245, 240, 225))
    b.poly([(0.5, 0.28), (0.92, 0.2), (0.92, 0.8), (0.5, 0.88)], (235, 228, 210))
    for v in (0.38, 0.48, 0.58):
        b.line(0.16, v, 0.42, v + 0.04, 0.02, (130, 120, 110), 0)
        b.line(0.58, v + 0.04, 0.84, v, 0.02, (130, 120, 110), 0)
    b.line(0.5, 0.28, 0.5, 0.88, 0.03, (150, 60, 40), 0.01)


ELEMENTS = {
    "water": water, "fire": fire, "earth": earth, "air": air, "steam": steam, "cloud": cloud,
    "rain": rain, "storm": storm, "lightning": lightning, "snow": snow, "mud": mud, "stone": stone,
    "sand": sand, "lava": lava, "clay": clay, "mountain": mountain, "energy": energy, "heat": heat,
    "sun": sun, "coal": coal, "light": light, "seed": seed, "grass": grass, "tree": tree,
    "flower": flower, "moss": moss, "worm": worm, "fish": fish, "bird": bird, "egg": egg,
    "brick": brick, "glass": glass, "pottery": pottery, "tool": tool, "wine": wine, "beer": beer,
    "lantern": lantern, "compass": compass, "key": key, "path": path, "map": map_, "door": door,
    "treasure": treasure, "human": human, "life": life, "metal": metal, "book": book,
}


def fallback(b, name):
    """An element without a drawer of its own: a gem in a colour of its name with its initial."""
    h = zlib.crc32(name.encode("utf-8"))
    col = (80 + (h >> 16) % 150, 80 + (h >> 8) % 150, 80 + h % 150)
    b.poly([(0.5, 0.08), (0.88, 0.38), (0.5, 0.92), (0.12, 0.38)], col)
    b.c.text(name[:1].upper(), *b.p(0.5, 0.45), b.d(0.4), (255, 255, 255), outline=INK)


def draw(c, name, x, y, side):
    b = Box(c, x, y, side)
    drawer = ELEMENTS.get(name.lower())
    if drawer:
        drawer(b)
    else:
        fallback(b, name)


# --- groups --------------------------------------------------------------------------------

def group_theme(c, group, x, y, side):
    """The theme of a group: two or three of its members drawn together."""
    small = side * 0.56
    parts = {
        "basics": [("water", 0.0, 0.0), ("fire", 0.44, 0.0), ("earth", 0.0, 0.42), ("air", 0.44, 0.42)],
        "weather": [("rain", 0.0, 0.0), ("snow", 0.44, 0.38), ("lightning", 0.44, 0.0)],
        "land": [("mountain", 0.1, 0.0), ("stone", 0.0, 0.42), ("sand", 0.44, 0.42)],
        "energy": [("sun", 0.0, 0.0), ("lightning", 0.44, 0.1), ("coal", 0.2, 0.44)],
        "plants": [("tree", 0.0, 0.0), ("flower", 0.44, 0.1), ("grass", 0.2, 0.44)],
        "animals": [("bird", 0.0, 0.0), ("fish", 0.44, 0.22), ("worm", 0.0, 0.44)],
        "crafts": [("pottery", 0.0, 0.0), ("tool", 0.44, 0.0), ("brick", 0.22, 0.44)],
        "tavern": [("beer", 0.0, 0.1), ("wine", 0.44, 0.1)],
        "gear": [("lantern", 0.0, 0.0), ("compass", 0.44, 0.1), ("key", 0.2, 0.44)],
        "trail": [("map", 0.0, 0.0), ("door", 0.44, 0.1), ("path", 0.2, 0.44)],
    }.get(group)
    if not parts:
        fallback(Box(c, x, y, side), group)
        return
    for name, du, dv in parts:
        draw(c, name, x + du * side, y + dv * side, small)


# --- commodities ---------------------------------------------------------------------------

MANA_BLUE = (70, 140, 250)       # the mana disc: one flat blue that pages and tests look for
HINT_GLOW = {1: (240, 140, 30), 2: (30, 190, 170), 3: (220, 60, 200), 0: (110, 110, 112)}


def mana(b):
    """Mana: a blue crystal drop with a white sparkle."""
    b.circ(0.5, 0.5, 0.44, MANA_BLUE, 0.05)
    b.poly([(0.5, 0.2), (0.68, 0.48), (0.5, 0.8), (0.32, 0.48)], (200, 240, 255), 0)
    b.poly([(0.5, 0.2), (0.68, 0.48), (0.5, 0.48)], (130, 205, 255), 0)
    b.poly([(0.5, 0.8), (0.32, 0.48), (0.5, 0.48)], (100, 175, 250), 0)
    b.star(0.66, 0.3, 0.11, 0.03, 4, (255, 255, 255), 0)


def gold(b):
    """Gold: a stack of two coins and one standing."""
    coin = vgrad(b, 0.2, 0.9, (255, 230, 100), (210, 150, 20))
    b.ell(0.4, 0.74, 0.3, 0.12, (190, 130, 20))
    b.ell(0.4, 0.66, 0.3, 0.12, coin)
    b.ell(0.4, 0.58, 0.3, 0.12, (190, 130, 20))
    b.ell(0.4, 0.5, 0.3, 0.12, coin)
    b.circ(0.66, 0.42, 0.26, coin)
    b.circ(0.66, 0.42, 0.18, (240, 190, 40), 0)
    b.c.text("$", *b.p(0.66, 0.42), b.d(0.3), (170, 110, 10), font="bold")


def hint_bulb(b, glow):
    """A hint: a light bulb lit in its kind's flat colour (orange, teal, magenta; grey while
    none is ready) with a small shine; the kind's sign is drawn on top by the caller."""
    b.poly(Canvas.ellipse_points(0.5, 0.4, 0.34, 0.34, 0, math.radians(140), math.radians(400), 40) +
           [(0.62, 0.76), (0.38, 0.76)], glow, 0.05)
    b.ell(0.36, 0.3, 0.06, 0.1, shade(glow, 1.5), 0, angle=0.6)
    b.rnd(0.36, 0.76, 0.64, 0.94, 0.04, (150, 150, 160), 0.04)


def hint1(b):
    """Pair hint: a bulb showing two linked rings (a pair)."""
    hint_bulb(b, HINT_GLOW[1])
    b.c.ring(*b.p(0.44, 0.22), b.d(0.08), b.d(0.045), (255, 255, 255))
    b.c.ring(*b.p(0.56, 0.22), b.d(0.08), b.d(0.045), (255, 255, 255))


def hint2(b):
    """Element hint: a bulb with one star (a new element)."""
    hint_bulb(b, HINT_GLOW[2])
    b.star(0.5, 0.22, 0.11, 0.05, 5, (255, 255, 255), 0)


def hint3(b):
    """Reaction hint: a bulb with an arrow (a whole reaction)."""
    hint_bulb(b, HINT_GLOW[3])
    b.line(0.4, 0.22, 0.56, 0.22, 0.05, (255, 255, 255), 0)
    b.poly([(0.55, 0.14), (0.64, 0.22), (0.55, 0.3)], (255, 255, 255), 0)


def light_icon(b, n):
    """Lights: n candles."""
    spots = {1: [0.5], 2: [0.32, 0.68], 3: [0.2, 0.5, 0.8]}[n]
    w = {1: 0.3, 2: 0.24, 3: 0.2}[n]
    glow = {1: (255, 200, 60, 90), 2: (255, 170, 40, 110), 3: (255, 120, 40, 130)}[n]
    b.c.circle(*b.p(0.5, 0.3), b.d(0.34), glow)
    for i, u in enumerate(spots):
        top = 0.44 + (0.1 if (n == 3 and i != 1) else 0)
        b.rnd(u - w / 2, top, u + w / 2, 0.92, 0.04, vgrad(b, 0.4, 0.9, (255, 250, 235), (230, 200, 160)))
        b.line(u, top, u, top - 0.05, 0.02, INK, 0)
        b.poly(flame_uv(u, top - 0.04, w * 0.9, 0.34), (255, 150, 30), 0.03)
        b.poly(flame_uv(u, top - 0.05, w * 0.4, 0.16), (255, 240, 150), 0)


def frames_icon(b, dotted):
    """Frames: a picture frame, dotted (green) or grey."""
    col = (60, 170, 70) if dotted else (130, 130, 135)
    b.rnd(0.1, 0.1, 0.9, 0.9, 0.06, (250, 250, 245), 0.04)
    if dotted:
        for i in range(8):
            t = i / 8.0
            for u, v in ((0.1 + 0.8 * t, 0.14), (0.86, 0.1 + 0.8 * t), (0.9 - 0.8 * t, 0.86),
                         (0.14, 0.9 - 0.8 * t)):
                b.c.circle(*b.p(u, v), b.d(0.045), col)
    else:
        b.c.rounded(*b.p(0.1, 0.1), *b.p(0.9, 0.9), b.d(0.06), col)
        b.c.rounded(*b.p(0.2, 0.2), *b.p(0.8, 0.8), b.d(0.04), (250, 250, 245))
    b.star(0.5, 0.5, 0.18, 0.08, 5, col, 0.03)


def blocker(b):
    """The repetition blocker: two same cards, crossed out by a red ban sign."""
    b.rnd(0.14, 0.22, 0.5, 0.72, 0.05, (250, 245, 230), 0.04)
    b.rnd(0.4, 0.3, 0.76, 0.8, 0.05, (250, 245, 230), 0.04)
    b.c.text("2", *b.p(0.58, 0.55), b.d(0.34), INK)
    b.c.ring(*b.p(0.5, 0.5), b.d(0.44), b.d(0.34), (220, 30, 40))
    b.c.line(*b.p(0.2, 0.2), *b.p(0.8, 0.8), b.d(0.1), (220, 30, 40), caps=False)


def bottle(b, liquid, mark):
    """A potion bottle of the liquid colour; mark "heart", "fist" or None (empty)."""
    body = Canvas.ellipse_points(0.5, 0.62, 0.3, 0.28, 0, 0, 2 * math.pi, 40)
    b.rnd(0.41, 0.08, 0.59, 0.36, 0.03, (230, 240, 245), 0.04)
    b.rnd(0.38, 0.04, 0.62, 0.14, 0.03, (150, 100, 60), 0.04)
    b.poly(body, (220, 235, 245, 230), 0.05)
    if liquid:
        b.poly(Canvas.ellipse_points(0.5, 0.62, 0.27, 0.25, 0, 0.1, math.pi - 0.1, 30), liquid, 0)
        b.c.ellipse(*b.p(0.5, 0.64), b.d(0.27), b.d(0.06), shade(liquid, 1.3))
    b.ell(0.38, 0.52, 0.04, 0.08, (255, 255, 255), 0, angle=0.4)
    if mark == "heart":
        pts = [(0.5 + 0.1 * 16 * math.sin(t) ** 3 / 16.0,
                0.72 - 0.1 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)) / 16.0)
               for t in (i * 2 * math.pi / 30 for i in range(30))]
        b.poly(pts, (255, 255, 255), 0.025)
    elif mark == "power":
        b.poly([(0.53, 0.6), (0.44, 0.74), (0.5, 0.74), (0.46, 0.86), (0.58, 0.7), (0.52, 0.7),
                (0.56, 0.6)], (255, 255, 200), 0.02)


def chest(b, open_=False):
    """A treasure chest, shut or open."""
    wood = vgrad(b, 0.3, 0.9, (190, 120, 60), (130, 75, 35))
    if open_:
        b.poly([(0.12, 0.46), (0.88, 0.46), (0.82, 0.18), (0.18, 0.18)], (110, 65, 30))
        for u, r in ((0.3, 0.1), (0.5, 0.12), (0.7, 0.1)):
            b.circ(u, 0.48, r, (255, 210, 50), 0.03)
        b.rnd(0.1, 0.5, 0.9, 0.88, 0.03, wood)
    else:
        b.rnd(0.1, 0.5, 0.9, 0.88, 0.03, wood)
        top = Canvas.ellipse_points(0.5, 0.5, 0.4, 0.26, 0, math.pi, 2 * math.pi, 24)
        b.poly(top, wood)
    for u in (0.22, 0.78):
        b.line(u, 0.5, u, 0.88, 0.05, (220, 180, 70), 0.015)
    b.line(0.1, 0.52, 0.9, 0.52, 0.05, (220, 180, 70), 0.015)
    b.rnd(0.42, 0.52, 0.58, 0.7, 0.03, (240, 200, 70), 0.03)
    b.c.circle(*b.p(0.5, 0.6), b.d(0.03), INK)


COMMODITIES = {
    "mana": mana,
    "gold": gold,
    "hint1": hint1,
    "hint2": hint2,
    "hint3": hint3,
    "light1": lambda b: light_icon(b, 1),
    "light2": lambda b: light_icon(b, 2),
    "light3": lambda b: light_icon(b, 3),
    "dotted": lambda b: frames_icon(b, True),
    "gray": lambda b: frames_icon(b, False),
    "blocker": blocker,
    "bottle_health": lambda b: bottle(b, (220, 40, 50), "heart"),
    "bottle_power": lambda b: bottle(b, (60, 110, 230), "power"),
    "bottle_empty": lambda b: bottle(b, None, None),
    "chest": lambda b: chest(b),
    "chest_open": lambda b: chest(b, True),
}


def commodity(c, name, x, y, side):
    COMMODITIES[name](Box(c, x, y, side))


def icon(name, size, pad=0.0, ss=3):
    """A canvas of size x size with the commodity drawn inside a margin of pad (a share)."""
    c = Canvas(size, size, ss)
    commodity(c, name, size * pad, size * pad, size * (1 - 2 * pad))
    return c


def hint_off(b):
    """A hint not ready: the bulb unlit."""
    hint_bulb(b, HINT_GLOW[0])


COMMODITIES["hint_off"] = hint_off


def icon_picture(name, width, height=None, pad=0.04, disc=None, ss=3):
    """(width, height, pixel) of a commodity's icon centred in the picture; disc (fill colour)
    puts it on a round button of the picture's size."""
    height = height or width
    c = Canvas(width, height, ss)
    if disc:
        r = min(width, height) / 2.0
        c.circle(width / 2.0, height / 2.0, r - 0.5, shade(disc, 0.6))
        c.circle(width / 2.0, height / 2.0, r - 3.5, disc)
        pad = max(pad, 0.16)
    side = min(width, height) * (1 - 2 * pad)
    commodity(c, name, (width - side) / 2.0, (height - side) / 2.0, side)
    return width, height, c.pixel()


def undo(b):
    """Undo: an arrow turning back."""
    b.c.arc(*b.p(0.52, 0.54), b.d(0.28), math.radians(-200), math.radians(60), b.d(0.16), INK)
    b.c.arc(*b.p(0.52, 0.54), b.d(0.28), math.radians(-200), math.radians(60), b.d(0.1), (90, 150, 230))
    b.poly([(0.06, 0.46), (0.4, 0.5), (0.18, 0.76)], (90, 150, 230), 0.035)


def luck(b):
    """Luck: a four-leaf clover."""
    b.curve([(0.5, 0.55), (0.56, 0.76), (0.66, 0.92)], 0.06, (50, 130, 50))
    for k in range(4):
        a = math.pi / 2 * k + math.pi / 4
        b.ell(0.5 + 0.2 * math.cos(a), 0.46 + 0.2 * math.sin(a), 0.17, 0.14, (70, 190, 90), 0.035, angle=a)
    b.circ(0.5, 0.46, 0.06, (120, 220, 120), 0)


def noads(b):
    """No adverts: a screen crossed out."""
    b.rnd(0.14, 0.24, 0.86, 0.74, 0.06, (70, 90, 120))
    b.rnd(0.2, 0.3, 0.8, 0.68, 0.03, (150, 200, 240), 0)
    b.line(0.4, 0.74, 0.32, 0.88, 0.05, (70, 90, 120))
    b.line(0.6, 0.74, 0.68, 0.88, 0.05, (70, 90, 120))
    b.c.line(*b.p(0.12, 0.12), *b.p(0.88, 0.88), b.d(0.1), (220, 40, 40))


COMMODITIES.update({"key": key, "undo": undo, "luck": luck, "noads": noads})
