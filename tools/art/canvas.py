"""A small vector canvas for the art generators: polygons, ellipses, rings, stars, thick lines and
text, filled with flat colours or gradients, anti-aliased by drawing on a finer grid and averaging
it down. Output is RGBA pixels for pictures.png or a finished PNG (rows filtered for size).

Text is laid out by ImageMagick's "convert" (a Debian package the setup script installs) with the
DejaVu fonts; everything else is the standard library, so the same run gives the same bytes.

    c = Canvas(80, 80)
    c.circle(40, 40, 30, (230, 80, 40))
    c.text("Fire", 40, 70, 14, (255, 255, 255), outline=(0, 0, 0))
    data = c.png()
"""
import math
import os
import struct
import subprocess
import zlib

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = {"bold": "DejaVuSans-Bold.ttf", "regular": "DejaVuSans.ttf",
         "condensed": "DejaVuSansCondensed-Bold.ttf", "serif": "DejaVuSerif-Bold.ttf"}


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a); alpha kept from a when given."""
    out = tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))
    return out + tuple(a[3:4])


def shade(c, f):
    """Colour c made darker (f < 1) or lighter towards white (f > 1)."""
    if f <= 1:
        return tuple(int(v * f) for v in c[:3]) + tuple(c[3:4])
    return mix(c, (255, 255, 255), min(1.0, f - 1))


class Canvas:
    def __init__(self, width, height, ss=3):
        self.w, self.h, self.ss = width, height, ss
        self.W, self.H = width * ss, height * ss
        n = self.W * self.H
        # premultiplied colour and alpha of every sample, 0..1
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    # --- filling -----------------------------------------------------------------------
    def _spans(self, contours):
        """(row, first, end) sample spans inside the contours (non-zero winding)."""
        ss = self.ss
        edges = []
        for pts in contours:
            for i in range(len(pts)):
                x0, y0 = pts[i]
                x1, y1 = pts[(i + 1) % len(pts)]
                if y0 == y1:
                    continue
                d = 1 if y1 > y0 else -1
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                edges.append((y0 * ss, y1 * ss, x0 * ss, (x1 - x0) / (y1 - y0), d))
        if not edges:
            return
        top = max(0, int(math.floor(min(e[0] for e in edges))))
        bottom = min(self.H, int(math.ceil(max(e[1] for e in edges))) + 1)
        for sy in range(top, bottom):
            y = sy + 0.5
            xs = []
            for y0, y1, x0, slope, d in edges:
                if y0 <= y < y1:
                    xs.append((x0 + (y - y0) * slope, d))
            if not xs:
                continue
            xs.sort()
            wind = 0
            for i in range(len(xs) - 1):
                wind += xs[i][1]
                if wind:
                    a = max(0, int(math.ceil(xs[i][0] - 0.5)))
                    b = min(self.W, int(math.ceil(xs[i + 1][0] - 0.5)))
                    if b > a:
                        yield sy, a, b

    def fill(self, contours, colour):
        """Fills the contours (lists of (x, y) in picture pixels); colour is (r, g, b[, a]) or a
        function (x, y) -> (r, g, b[, a]) in picture pixels."""
        ss, W = self.ss, self.W
        R, G, B, A = self.r, self.g, self.b, self.a
        if callable(colour):
            for sy, a, b in self._spans(contours):
                y = (sy + 0.5) / ss
                base = sy * W
                for sx in range(a, b):
                    c = colour((sx + 0.5) / ss, y)
                    self._put(base + sx, c)
            return
        r, g, b_, al = colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, \
            (colour[3] / 255.0 if len(colour) > 3 else 1.0)
        if al <= 0:
            return
        for sy, a, b in self._spans(contours):
            base = sy * W
            i0, i1 = base + a, base + b
            if al >= 1.0:
                n = b - a
                R[i0:i1] = [r] * n
                G[i0:i1] = [g] * n
                B[i0:i1] = [b_] * n
                A[i0:i1] = [1.0] * n
            else:
                k = 1.0 - al
                for i in range(i0, i1):
                    R[i] = r * al + R[i] * k
                    G[i] = g * al + G[i] * k
                    B[i] = b_ * al + B[i] * k
                    A[i] = al + A[i] * k

    def _put(self, i, c):
        al = (c[3] / 255.0) if len(c) > 3 else 1.0
        if al <= 0:
            return
        k = 1.0 - al
        self.r[i] = c[0] / 255.0 * al + self.r[i] * k
        self.g[i] = c[1] / 255.0 * al + self.g[i] * k
        self.b[i] = c[2] / 255.0 * al + self.b[i] * k
        self.a[i] = al + self.a[i] * k

    def erase(self, contours):
        """Makes the contours' inside clear again (holes, cut-outs)."""
        for sy, a, b in self._spans(contours):
            i0, i1 = sy * self.W + a, sy * self.W + b
            n = i1 - i0
            self.r[i0:i1] = [0.0] * n
            self.g[i0:i1] = [0.0] * n
            self.b[i0:i1] = [0.0] * n
            self.a[i0:i1] = [0.0] * n

    def clip_rounded(self, radius):
        """Clears what lies outside a rectangle of the whole picture with rounded corners."""
        outer = [(-1, -1), (self.w + 1, -1), (self.w + 1, self.h + 1), (-1, self.h + 1)]
        inner = list(reversed(self.rounded_points(0, 0, self.w, self.h, radius)))
        self.erase([outer, inner])

    # --- shapes ------------------------------------------------------------------------
    def polygon(self, pts, colour):
        self.fill([pts], colour)

    @staticmethod
    def ellipse_points(cx, cy, rx, ry, angle=0.0, start=0.0, end=2 * math.pi, n=None):
        if n is None:
            n = max(16, int((rx + ry) * 1.2))
        ca, sa = math.cos(angle), math.sin(angle)
        pts = []
        full = abs(end - start - 2 * math.pi) < 1e-9
        steps = n if full else max(2, int(n * (end - start) / (2 * math.pi)))
        for i in range(steps if full else steps + 1):
            t = start + (end - start) * i / steps
            x, y = rx * math.cos(t), ry * math.sin(t)
            pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
        return pts

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        self.fill([self.ellipse_points(cx, cy, rx, ry, angle)], colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        outer = self.ellipse_points(cx, cy, r_out, r_out)
        inner = list(reversed(self.ellipse_points(cx, cy, r_in, r_in)))
        self.fill([outer, inner], colour)

    def pie(self, cx, cy, r, start, end, colour):
        self.fill([[(cx, cy)] + self.ellipse_points(cx, cy, r, r, 0, start, end)], colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)

    @staticmethod
    def rounded_points(x0, y0, x1, y1, radius):
        radius = max(0.0, min(radius, (x1 - x0) / 2.0, (y1 - y0) / 2.0))
        pts = []
        corners = [(x1 - radius, y0 + radius, -math.pi / 2), (x1 - radius, y1 - radius, 0),
                   (x0 + radius, y1 - radius, math.pi / 2), (x0 + radius, y0 + radius, math.pi)]
        n = max(3, int(radius))
        for cx, cy, a0 in corners:
            for i in range(n + 1):
                t = a0 + (math.pi / 2) * i / n
                pts.append((cx + radius * math.cos(t), cy + radius * math.sin(t)))
        return pts

    def rounded(self, x0, y0, x1, y1, radius, colour):
        self.polygon(self.rounded_points(x0, y0, x1, y1, radius), colour)

    def star(self, cx, cy, r_out, r_in, points, colour, angle=-math.pi / 2):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            t = angle + math.pi * i / points
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        self.polygon(pts, colour)

    def line(self, x0, y0, x1, y1, width, colour, caps=True):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2.0, dx / length * width / 2.0
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
                     colour)
        if caps:
            self.circle(x0, y0, width / 2.0, colour)
            self.circle(x1, y1, width / 2.0, colour)

    def polyline(self, pts, width, colour):
        for i in range(len(pts) - 1):
            self.line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], width, colour)

    def arc(self, cx, cy, r, start, end, width, colour):
        self.polyline(self.ellipse_points(cx, cy, r, r, 0, start, end), width, colour)

    # --- text --------------------------------------------------------------------------
    def text(self, words, cx, cy, height, colour, font="bold", outline=None, max_width=None,
             outline_width=None):
        """Writes words centred on (cx, cy), height the font's pixel size; narrowed to max_width."""
        mask, mw, mh = text_mask(words, height * self.ss, font)
        if not mw:
            return
        scale = 1.0
        if max_width and mw > max_width * self.ss:
            scale = max_width * self.ss / float(mw)
        ox = int(round(cx * self.ss - mw * scale / 2.0))
        oy = int(round(cy * self.ss - mh * scale / 2.0))
        if outline:
            ow = outline_width if outline_width is not None else max(1.0, height / 9.0)
            d = max(1, int(round(ow * self.ss)))
            for dx, dy in ((-d, 0), (d, 0), (0, -d), (0, d), (-d, -d), (d, d), (-d, d), (d, -d)):
                self._blit_mask(mask, mw, mh, ox + dx, oy + dy, scale, outline)
        self._blit_mask(mask, mw, mh, ox, oy, scale, colour)

    def _blit_mask(self, mask, mw, mh, ox, oy, scale, colour):
        tw, th = int(mw * scale), int(mh * scale)
        al0 = (colour[3] / 255.0) if len(colour) > 3 else 1.0
        for y in range(th):
            sy = oy + y
            if not 0 <= sy < self.H:
                continue
            my = min(mh - 1, int(y / scale))
            row = my * mw
            for x in range(tw):
                sx = ox + x
                if not 0 <= sx < self.W:
                    continue
                v = mask[row + min(mw - 1, int(x / scale))]
                if v:
                    self._put(sy * self.W + sx, tuple(colour[:3]) + (255 * al0 * v / 255.0,))

    # --- output ------------------------------------------------------------------------
    def paste(self, other, x, y):
        """Draws another canvas (same fineness) over this one with its top-left at (x, y)."""
        assert other.ss == self.ss
        ox, oy = x * self.ss, y * self.ss
        for sy in range(other.H):
            ty = oy + sy
            if not 0 <= ty < self.H:
                continue
            for sx in range(other.W):
                tx = ox + sx
                al = other.a[sy * other.W + sx]
                if al <= 0 or not 0 <= tx < self.W:
                    continue
                i, j = ty * self.W + tx, sy * other.W + sx
                k = 1.0 - al
                self.r[i] = other.r[j] + self.r[i] * k
                self.g[i] = other.g[j] + self.g[i] * k
                self.b[i] = other.b[j] + self.b[i] * k
                self.a[i] = al + self.a[i] * k

    def pixels(self):
        """The picture as a list of (r, g, b, a) rows, averaged down from the samples."""
        ss, W = self.ss, self.W
        n = float(ss * ss)
        rows = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r = g = b = a = 0.0
                for dy in range(ss):
                    base = (y * ss + dy) * W + x * ss
                    for i in range(base, base + ss):
                        r += self.r[i]
                        g += self.g[i]
                        b += self.b[i]
                        a += self.a[i]
                if a <= 0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append((min(255, int(r / a * 255 + 0.5)), min(255, int(g / a * 255 + 0.5)),
                            min(255, int(b / a * 255 + 0.5)), min(255, int(a / n * 255 + 0.5))))
            rows.append(row)
        return rows

    def pixel(self):
        """pixel(x, y) for pictures.png and the sheet helpers."""
        rows = self.pixels()
        return lambda x, y: rows[y][x]

    def png(self):
        return png_rows(self.pixels())


def png_rows(rows):
    """PNG bytes of RGBA rows; each row filtered with the filter that packs it best."""
    height, width = len(rows), len(rows[0]) if rows else 0
    out = bytearray()
    prev = bytes(width * 4)
    for row in rows:
        raw = bytes(v for px in row for v in px)
        sub = bytes((raw[i] - (raw[i - 4] if i >= 4 else 0)) & 0xFF for i in range(len(raw)))
        up = bytes((raw[i] - prev[i]) & 0xFF for i in range(len(raw)))
        best = min(((0, raw), (1, sub), (2, up)),
                   key=lambda f: sum(v if v < 128 else 256 - v for v in f[1]))
        out.append(best[0])
        out.extend(best[1])
        prev = raw

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b""))


_TEXT_CACHE = {}


def text_mask(words, size, font="bold"):
    """(coverage bytes, width, height) of words set in the font at size pixels."""
    key = (words, int(round(size)), font)
    if key in _TEXT_CACHE:
        return _TEXT_CACHE[key]
    if not words.strip():
        return b"", 0, 0
    path = os.path.join(FONT_DIR, FONTS.get(font, font))
    out = subprocess.run(["convert", "-background", "black", "-fill", "white", "-font", path,
                          "-pointsize", str(int(round(size))), "label:" + words.replace("\\", ""),
                          "-depth", "8", "pgm:-"], check=True, stdout=subprocess.PIPE).stdout
    # binary PGM: "P5\n<w> <h>\n<max>\n" then the samples
    fields, pos = [], 0
    while len(fields) < 4:
        while out[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not out[pos:pos + 1].isspace():
            pos += 1
        fields.append(out[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    result = (out[pos:pos + w * h], w, h)
    _TEXT_CACHE[key] = result
    return result


def write_png(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
