#!/usr/bin/env python3
"""Writes every picture of the game as an SVG file into content/Sprites/.

The pictures are drawn here, in code, so that they can be changed and regenerated without an
editor. The player rasterises them with SDL2_image (nanosvg), so only what nanosvg draws is used:
basic shapes, paths, groups with transforms, linear and radial gradients and opacities. No text
elements (nanosvg has no fonts), filters, masks, clip paths or CSS.

Usage: python3 tools/make-sprites.py [--out DIR] [--coloured]

The UI chrome that the scene tints (panel, header, level badge, marker, box slot, button, banner, close
button, slot card, ribbon, medal holder) is drawn in white and greys, because the renderer multiplies the
tint into the picture: the tint supplies the colour. --coloured draws it in its own colours instead, for
showing the pictures untinted. Icons and pictures are always in full colour.
"""

import argparse
import math
import os
import random
import sys
import xml.etree.ElementTree as ET
import zlib

# ----------------------------------------------------------------------------------------------
# Numbers, colours and geometry


def num(v):
    """Short, stable number text: two decimals at most, no trailing zeros, no negative zero."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(p):
    return f"{num(p[0])},{num(p[1])}"


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return hexc(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def poly(points, close=True):
    d = "M" + " L".join(pt(p) for p in points)
    return d + ("Z" if close else "")


def smooth(points, close=True):
    """A Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = "M" + pt(points[0])
    last = n if close else n - 1
    for i in range(last):
        p0 = points[i - 1] if (close or i > 0) else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{pt(c1)} {pt(c2)} {pt(p2)}"
    return d + ("Z" if close else "")


def circle_pts(cx, cy, r, n=48, rx=None, ry=None, start=0.0):
    rx = r if rx is None else rx
    ry = r if ry is None else ry
    return [(cx + rx * math.cos(start + 2 * math.pi * i / n), cy + ry * math.sin(start + 2 * math.pi * i / n))
            for i in range(n)]


def star_pts(cx, cy, n, r_out, r_in, rot=-90.0):
    pts = []
    for i in range(2 * n):
        pts.append(polar(cx, cy, r_out if i % 2 == 0 else r_in, rot + 180.0 * i / n))
    return pts


def blob_pts(rng, cx, cy, r, n=9, jitter=0.18, sx=1.0, sy=1.0, start=0.0):
    pts = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        rr = r * (1 + rng.uniform(-jitter, jitter))
        pts.append((cx + rr * math.cos(a) * sx, cy + rr * math.sin(a) * sy))
    return pts


def clip(subject, clipper):
    """Sutherland-Hodgman: the subject polygon cut to a convex, clockwise clipper (stands in for clipPath)."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cross(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-12:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = list(subject)
    for i in range(len(clipper)):
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]
        inp, out = out, []
        if not inp:
            break
        s = inp[-1]
        for e in inp:
            if inside(e, a, b):
                if not inside(s, a, b):
                    out.append(cross(s, e, a, b))
                out.append(e)
            elif inside(s, a, b):
                out.append(cross(s, e, a, b))
            s = e
    return out


def dashes(points, on, off, close=True):
    """Dash segments along a sampled outline, as one path (nanosvg's own dashing leaves stray lines)."""
    pts = list(points) + ([points[0]] if close else [])
    d, drawing, cur = [], True, []
    left = on
    for i in range(len(pts) - 1):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        seg = math.hypot(x1 - x0, y1 - y0)
        t0 = 0.0
        while seg - t0 > 1e-9:
            step = min(left, seg - t0)
            t1 = t0 + step
            a = (x0 + (x1 - x0) * t0 / seg, y0 + (y1 - y0) * t0 / seg)
            b = (x0 + (x1 - x0) * t1 / seg, y0 + (y1 - y0) * t1 / seg)
            if drawing:
                if not cur:
                    cur.append(a)
                cur.append(b)
            left -= step
            t0 = t1
            if left <= 1e-9:
                if drawing and cur:
                    d.append(poly(cur, close=False))
                    cur = []
                drawing = not drawing
                left = on if drawing else off
    if cur:
        d.append(poly(cur, close=False))
    return " ".join(d)


def cw(points):
    """The polygon in clockwise order on screen (y down), as clip() expects."""
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points)))
    return list(points) if area >= 0 else list(points)[::-1]


def seeded(name):
    # crc32 rather than hash(): the same pictures on every run and every machine.
    return random.Random(zlib.crc32(name.encode()))


# ----------------------------------------------------------------------------------------------
# A minimal SVG writer


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.ids = 0
        self.depth = 1

    def _id(self, prefix):
        self.ids += 1
        return f"{prefix}{self.ids}"

    @staticmethod
    def _attrs(a):
        out = []
        for k, v in a.items():
            if v is None:
                continue
            k = k.rstrip("_").replace("_", "-")
            out.append(f' {k}="{num(v) if isinstance(v, (int, float)) else v}"')
        return "".join(out)

    @staticmethod
    def _stops(stops):
        lines = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = "" if op == 1 else f' stop-opacity="{num(float(op))}"'
            lines.append(f'<stop offset="{num(float(off))}" stop-color="{col}"{extra}/>')
        return "".join(lines)

    @staticmethod
    def _coord(v, user):
        # nanosvg reads bare numbers as pixels even in bounding-box units, so those go as percentages.
        return num(float(v)) if user else num(float(v) * 100) + "%"

    def lin(self, stops, x1=0.0, y1=0.0, x2=0.0, y2=1.0, user=False):
        gid = self._id("g")
        c = [self._coord(v, user) for v in (x1, y1, x2, y2)]
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(f'<linearGradient id="{gid}" x1="{c[0]}" y1="{c[1]}" x2="{c[2]}" y2="{c[3]}"{units}>'
                         f'{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        gid = self._id("g")
        c = [self._coord(v, user) for v in (cx, cy, r)]
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{c[0]}" cy="{c[1]}" r="{c[2]}"{units}>'
                         f'{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def el(self, tag, **a):
        self.body.append("  " * self.depth + f"<{tag}{self._attrs(a)}/>")

    def begin(self, **a):
        self.body.append("  " * self.depth + f"<g{self._attrs(a)}>")
        self.depth += 1

    def end(self):
        self.depth -= 1
        self.body.append("  " * self.depth + "</g>")

    # Shorthands for the shapes used everywhere.
    def circle(self, cx, cy, r, fill="none", **a):
        self.el("circle", cx=cx, cy=cy, r=r, fill=fill, **a)

    def ellipse(self, cx, cy, rx, ry, fill="none", **a):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **a)

    def path(self, d, fill="none", **a):
        self.el("path", d=d, fill=fill, **a)

    def rect(self, x, y, w, h, rx=0, fill="none", **a):
        self.el("rect", x=x, y=y, width=w, height=h, rx=rx if rx else None, fill=fill, **a)

    def line(self, p, q, stroke, width, **a):
        self.el("line", x1=p[0], y1=p[1], x2=q[0], y2=q[1], stroke=stroke, stroke_width=width,
                stroke_linecap=a.pop("stroke_linecap", "round"), **a)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n')
        defs = "  <defs>\n" + "".join(f"    {d}\n" for d in self.defs) + "  </defs>\n" if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"


# ----------------------------------------------------------------------------------------------
# Reusable drawing pieces

LIGHT = (-0.55, -0.83)  # light comes from the upper left, as on every picture


def sparkle(s, x, y, r, col="#ffffff", op=1.0, thin=0.18):
    """A four-pointed glint."""
    k = r * thin
    d = (f"M{pt((x, y - r))} Q{pt((x + k, y - k))} {pt((x + r, y))} Q{pt((x + k, y + k))} {pt((x, y + r))} "
         f"Q{pt((x - k, y + k))} {pt((x - r, y))} Q{pt((x - k, y - k))} {pt((x, y - r))}Z")
    s.path(d, fill=col, fill_opacity=op if op < 1 else None)


def glow(s, cx, cy, r, col, op=0.7, mid=0.35):
    g = s.rad([(0, col, op), (mid, col, op * 0.45), (1, col, 0)])
    s.circle(cx, cy, r, fill=g)


def shadow(s, cx, cy, rx, ry=None, op=0.28):
    g = s.rad([(0, "#000000", op), (1, "#000000", 0)])
    s.ellipse(cx, cy, rx, ry if ry is not None else rx * 0.22, fill=g)


def sphere(s, cx, cy, r, light, base, dark, outline=None, width=1.6):
    g = s.rad([(0, light), (0.5, base), (1, dark)], cx=0.36, cy=0.32, r=0.78)
    s.circle(cx, cy, r, fill=g, stroke=outline, stroke_width=width if outline else None)


def terminator(s, cx, cy, r, op=0.55, start=0.55):
    """Night side over a sphere: clear towards the light, dark on the far side."""
    g = s.rad([(0, "#000000", 0), (start, "#000000", 0), (1, "#000000", op)], cx=0.34, cy=0.3, r=0.82)
    s.circle(cx, cy, r, fill=g)


def rim(s, cx, cy, r, col, width=1.4, op=0.6):
    s.circle(cx, cy, r - width / 2, stroke=col, stroke_width=width, stroke_opacity=op)


def gloss(s, cx, cy, rx, ry, op=0.55, rot=-30):
    g = s.rad([(0, "#ffffff", op), (1, "#ffffff", 0)])
    s.begin(transform=f"translate({num(cx)},{num(cy)}) rotate({rot})")
    s.ellipse(0, 0, rx, ry, fill=g)
    s.end()


def band(s, cx, cy, r, y1, y2, col, op=1.0, bulge=2.0):
    """A latitude band of a sphere between two heights, its edges curved as seen from a little above."""
    def half(y):
        return math.sqrt(max(0.0, r * r - (y - cy) ** 2))
    y1 = max(y1, cy - r + 0.3)
    y2 = min(y2, cy + r - 0.3)
    if y2 <= y1:
        return
    h1, h2 = half(y1), half(y2)
    d = (f"M{pt((cx - h1, y1))} Q{pt((cx, y1 + bulge * 2 * h1 / r))} {pt((cx + h1, y1))} "
         f"A{num(r)} {num(r)} 0 0 1 {pt((cx + h2, y2))} Q{pt((cx, y2 + bulge * 2 * h2 / r))} {pt((cx - h2, y2))} "
         f"A{num(r)} {num(r)} 0 0 1 {pt((cx - h1, y1))}Z")
    s.path(d, fill=col, fill_opacity=op if op < 1 else None)


def shade_for(normal, base, bias=0.0, depth=0.55, shine=0.5):
    """The colour of a face turned along the normal, from dark (away from the light) to light."""
    nx, ny = normal
    ln = math.hypot(nx, ny) or 1.0
    t = max(0.0, min(1.0, ((nx * LIGHT[0] + ny * LIGHT[1]) / ln) * 0.5 + 0.5 + bias))
    if t < 0.5:
        return mix(darken(base, depth), base, t * 2)
    return mix(base, lighten(base, shine), (t - 0.5) * 2)


def faceted(s, outline, center, base, rings=(1.0, 0.52), split=True, stroke=None, width=1.8, line_op=0.45):
    """A cut stone: rings of facets between scaled copies of its outline, lit from the upper left."""
    cx, cy = center
    stroke = stroke or darken(base, 0.65)
    n = len(outline)

    def scaled(k):
        return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in outline]

    s.path(poly(outline), fill=darken(base, 0.4))
    levels = [scaled(k) for k in rings]
    for ring in range(len(levels) - 1):
        outer, inner = levels[ring], levels[ring + 1]
        for i in range(n):
            a, b = outer[i], outer[(i + 1) % n]
            ia, ib = inner[i], inner[(i + 1) % n]
            nm = ((a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy)
            alt = 0.06 if i % 2 else -0.04
            if split:
                mid = ((ia[0] + ib[0]) / 2, (ia[1] + ib[1]) / 2)
                s.path(poly([a, b, mid]), fill=shade_for(nm, base, alt + 0.06))
                s.path(poly([a, mid, ia]), fill=shade_for((nm[0] - nm[1] * 0.6, nm[1] + nm[0] * 0.6), base, alt - 0.1))
                s.path(poly([b, ib, mid]), fill=shade_for((nm[0] + nm[1] * 0.6, nm[1] - nm[0] * 0.6), base, alt - 0.1))
            else:
                s.path(poly([a, b, ib, ia]), fill=shade_for(nm, base, alt - 0.05 * ring))
    table = levels[-1]
    xs = [p[0] for p in table]
    ys = [p[1] for p in table]
    x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
    s.path(poly(table), fill=s.lin([(0, lighten(base, 0.4)), (0.55, base), (1, darken(base, 0.12))],
                                   x0, y0, x1, y1, user=True))
    # A window reflection across the table.
    w = x1 - x0
    streak = clip(cw([(x0 + w * 0.1, y0 - 1), (x0 + w * 0.42, y0 - 1), (x0 - 1, y0 + (y1 - y0) * 0.55),
                      (x0 - 1, y0 + (y1 - y0) * 0.2)]), cw(table))
    if len(streak) > 2:
        s.path(poly(streak), fill="#ffffff", fill_opacity=0.4)
    for lv in levels[1:]:
        s.path(poly(lv), stroke=lighten(base, 0.75), stroke_width=0.7, stroke_opacity=line_op,
               stroke_linejoin="round")
    s.path(poly(outline), stroke=stroke, stroke_width=width, stroke_linejoin="round")


def crescent(cx, cy, r, d, rot):
    """What is left of a circle once an equal circle moved d along the angle rot covers it."""
    h = math.sqrt(max(0.0, r * r - (d / 2) ** 2))
    a = math.radians(rot)
    ux, uy = math.cos(a), math.sin(a)
    mx, my = cx + ux * d / 2, cy + uy * d / 2
    p1 = (mx - uy * h, my + ux * h)
    p2 = (mx + uy * h, my - ux * h)
    return f"M{pt(p1)} A{num(r)} {num(r)} 0 1 1 {pt(p2)} A{num(r)} {num(r)} 0 0 0 {pt(p1)}Z"


def flame(cx, cy, tx, ty, w, wobble=0.0):
    """A flame tongue from a round front at (cx, cy) to a tip at (tx, ty)."""
    dx, dy = tx - cx, ty - cy
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    a = (cx + nx * w, cy + ny * w)
    b = (cx - nx * w, cy - ny * w)
    c1 = (cx + ux * ln * 0.45 + nx * w * (0.9 + wobble), cy + uy * ln * 0.45 + ny * w * (0.9 + wobble))
    c2 = (cx + ux * ln * 0.45 - nx * w * (0.9 - wobble), cy + uy * ln * 0.45 - ny * w * (0.9 - wobble))
    return (f"M{pt(a)} Q{pt(c1)} {pt((tx, ty))} Q{pt(c2)} {pt(b)} A{num(w)} {num(w)} 0 0 1 {pt(a)}Z")


def gold_grad(s, user=None):
    stops = [(0, "#fff6c2"), (0.35, "#ffd34d"), (0.7, "#e0a11b"), (1, "#9c6a0c")]
    if user:
        return s.lin(stops, *user, user=True)
    return s.lin(stops, 0, 0, 1, 1)


def question(s, x, y, size, col, outline, width=None):
    """A question mark of strokes (no fonts in the rasteriser)."""
    k = size / 20.0
    w = width or 3.2 * k
    d = (f"M{pt((x - 5.5 * k, y - 6 * k))} C{pt((x - 5.5 * k, y - 13 * k))} {pt((x + 6 * k, y - 13.5 * k))} "
         f"{pt((x + 6 * k, y - 6.5 * k))} C{pt((x + 6 * k, y - 2 * k))} {pt((x, y - 1.5 * k))} {pt((x, y + 3.5 * k))}")
    if outline:
        s.path(d, stroke=outline, stroke_width=w + 2.6 * k, stroke_linecap="round", stroke_linejoin="round")
        s.circle(x, y + 9.5 * k, w * 0.62 + 1.3 * k, fill=outline)
    s.path(d, stroke=col, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")
    s.circle(x, y + 9.5 * k, w * 0.62, fill=col)


# ----------------------------------------------------------------------------------------------
# Pieces: 39 levels, from a pebble to the Big Bang

PIECES = {}


def piece(level, accent, backdrop=None):
    def wrap(fn):
        PIECES[level] = (fn, accent, backdrop)
        return fn
    return wrap


SPARKLE_SPOTS = [(13, 15, 5.5), (77, 73, 5), (78, 17, 4.2), (13, 74, 4), (45, 5.5, 3.6), (85, 46, 3.4),
                 (5, 44, 3.4), (60, 84, 3.2)]


def draw_piece(level):
    fn, accent, backdrop = PIECES[level]
    s = Svg(90, 90)
    rng = seeded(f"piece{level}")
    # Grandeur by tier: a halo from 10, sparkles from 20, a golden ring from 30.
    if level >= 10:
        op = min(0.85, 0.32 + 0.022 * (level - 10))
        glow(s, 45, 45, 45, accent, op=op, mid=0.45)
    if level >= 30:
        inner, outer = backdrop or (darken(accent, 0.55), darken(accent, 0.85))
        s.circle(45, 45, 40.5, fill=s.rad([(0, inner, 0.96), (0.7, outer, 0.94), (1, darken(outer, 0.4), 0.9)]))
        ring = gold_grad(s, (8, 8, 82, 82))
        s.circle(45, 45, 41.5, stroke="#5a3a05", stroke_width=4.6)
        s.circle(45, 45, 41.5, stroke=ring, stroke_width=2.8 + 0.08 * (level - 30))
    fn(s, rng, level)
    if level >= 35:
        beads = 4 if level < 38 else 8
        for i in range(beads):
            x, y = polar(45, 45, 41.5, -90 + 360 * i / beads)
            s.circle(x, y, 2.6, fill=s.rad([(0, "#ffffff"), (0.5, accent), (1, darken(accent, 0.5))]),
                     stroke="#5a3a05", stroke_width=0.8)
    if level >= 20:
        count = 1 + (level - 20) // 3 if level < 30 else 3 + (level - 30) // 2
        for x, y, r in SPARKLE_SPOTS[:count]:
            sparkle(s, x, y, r + 1.2, col=lighten(accent, 0.5), op=0.5)
            sparkle(s, x, y, r)
    return s


@piece(1, "#b8ab9c")
def pebble(s, rng, L):
    shadow(s, 45, 66, 22)
    pts = [(22, 52), (27, 40), (40, 34), (56, 35), (67, 44), (68, 55), (58, 63), (42, 65), (28, 62)]
    g = s.rad([(0, "#e3dbd0"), (0.55, "#a99d8f"), (1, "#6f645a")], cx=0.38, cy=0.3, r=0.8)
    s.path(smooth(pts), fill=g, stroke="#4b423a", stroke_width=2)
    s.path(smooth([(26, 55), (40, 57.5), (56, 56.5), (64, 51)], close=False), stroke="#ffffff",
           stroke_width=1.6, stroke_opacity=0.35, stroke_linecap="round")
    gloss(s, 38, 41, 9, 4.5, op=0.7, rot=-12)


@piece(2, "#8f9aa6")
def stone(s, rng, L):
    shadow(s, 45, 70, 27)
    outline = [(20, 44), (31, 30), (50, 25), (66, 31), (72, 45), (68, 61), (52, 70), (32, 68), (20, 58)]
    s.path(poly(outline), fill="#5b6570")
    faces = [
        ([(20, 44), (31, 30), (50, 25), (46, 42), (30, 48)], "#b9c3cc"),
        ([(50, 25), (66, 31), (72, 45), (56, 48), (46, 42)], "#939ea9"),
        ([(20, 44), (30, 48), (36, 64), (32, 68), (20, 58)], "#818c97"),
        ([(30, 48), (46, 42), (56, 48), (52, 66), (36, 64)], "#a2acb6"),
        ([(56, 48), (72, 45), (68, 61), (52, 70), (52, 66)], "#6c7783"),
        ([(36, 64), (52, 66), (52, 70), (32, 68)], "#5f6a75"),
    ]
    for f, c in faces:
        s.path(poly(f), fill=c, stroke="#d6dde3", stroke_width=0.6, stroke_opacity=0.4, stroke_linejoin="round")
    s.path(poly([(40, 52), (44, 57), (42, 61)], close=False), stroke="#4a535c", stroke_width=1.2,
           stroke_linecap="round", stroke_linejoin="round")
    s.path(poly(outline), stroke="#353d45", stroke_width=2.2, stroke_linejoin="round")
    gloss(s, 34, 36, 7, 3, op=0.6, rot=-35)


def crystal(s, base_x, base_y, w, h, tilt, light, mid, dark, outline):
    """A six-sided crystal column with a pointed tip, standing on its base point."""
    s.begin(transform=f"translate({num(base_x)},{num(base_y)}) rotate({num(tilt)})")
    tip = h * 0.28
    left = [(-w / 2, 0), (-w / 2, -h + tip), (0, -h), (0, 0)]
    right = [(0, 0), (0, -h), (w / 2, -h + tip), (w / 2, 0)]
    s.path(poly(left), fill=light)
    s.path(poly(right), fill=mid)
    s.path(poly([(-w / 2, -h + tip), (0, -h), (w * 0.12, -h + tip * 0.95)]), fill=lighten(light, 0.5))
    s.path(poly([(-w * 0.16, -h * 0.9), (-w * 0.16, -h * 0.1)], close=False), stroke="#ffffff",
           stroke_width=w * 0.09, stroke_opacity=0.7, stroke_linecap="round")
    s.path(poly([(w * 0.25, -h + tip * 0.7), (w * 0.25, 0)], close=False), stroke=dark, stroke_width=0.8,
           stroke_opacity=0.6)
    s.path(poly([(-w / 2, 0), (-w / 2, -h + tip), (0, -h), (w / 2, -h + tip), (w / 2, 0)]), stroke=outline,
           stroke_width=1.7, stroke_linejoin="round")
    s.end()


@piece(3, "#e6e0f5")
def quartz(s, rng, L):
    shadow(s, 45, 72, 25)
    col = ("#fbfaff", "#d7d1ea", "#9c93bb", "#5f567f")
    crystal(s, 33, 70, 13, 34, -24, *col)
    crystal(s, 58, 70, 13, 36, 22, *col)
    crystal(s, 45, 71, 17, 52, 0, *col)
    s.path(smooth([(24, 70), (34, 63), (46, 66), (58, 62), (68, 69), (56, 75), (36, 75)]),
           fill="#8c8497", stroke="#4d4558", stroke_width=1.6)


@piece(4, "#9b4dca")
def amethyst(s, rng, L):
    shadow(s, 45, 74, 28)
    outer = blob_pts(rng, 45, 48, 29, n=11, jitter=0.06, sx=1.0, sy=0.9)
    s.path(smooth(outer), fill=s.rad([(0, "#b7a593"), (0.7, "#8a7663"), (1, "#5c4c3e")], cx=0.4, cy=0.35, r=0.7),
           stroke="#3e3229", stroke_width=2)
    inner = [(45 + (x - 45) * 0.78, 48 + (y - 48) * 0.78) for x, y in outer]
    s.path(smooth(inner), fill="#3a1260", stroke="#e8dcf0", stroke_width=1.6)
    # Crystal teeth point inwards from the geode wall.
    n = 14
    for i in range(n):
        a = 360.0 * i / n + rng.uniform(-6, 6)
        r1 = 21 * (0.9 + 0.1 * math.cos(math.radians(a * 2)))
        base1 = polar(45, 48, r1 * 1.0, a - 12)
        base2 = polar(45, 48, r1 * 1.0, a + 12)
        tipp = polar(45, 48, r1 * rng.uniform(0.35, 0.55), a)
        base1 = (base1[0], 48 + (base1[1] - 48) * 0.92)
        base2 = (base2[0], 48 + (base2[1] - 48) * 0.92)
        tipp = (tipp[0], 48 + (tipp[1] - 48) * 0.92)
        mid = ((base1[0] + base2[0]) / 2, (base1[1] + base2[1]) / 2)
        s.path(poly([base1, mid, tipp]), fill=shade_for((math.cos(math.radians(a + 200)),
                                                          math.sin(math.radians(a + 200))), "#a45ae0", 0.05))
        s.path(poly([mid, base2, tipp]), fill=shade_for((math.cos(math.radians(a + 160)),
                                                          math.sin(math.radians(a + 160))), "#8a3acb", -0.1))
    glow(s, 45, 48, 9, "#f0d8ff", op=0.8)
    sparkle(s, 40, 43, 4)
    gloss(s, 32, 30, 8, 3, op=0.45)


@piece(5, "#f5a623")
def topaz(s, rng, L):
    shadow(s, 45, 76, 20)
    pts = []
    n = 12
    for i in range(n):
        t = 2 * math.pi * i / n
        x = math.cos(t)
        y = math.sin(t) * math.sin(t / 2) ** 1.1
        pts.append((45 + 25 * y, 45 - 31 * x))
    faceted(s, pts, (45, 52), "#ffae1a", rings=(1.0, 0.5), stroke="#7a3c00")
    sparkle(s, 39, 48, 5)


@piece(6, "#a3173a")
def garnet(s, rng, L):
    shadow(s, 45, 75, 23)
    outline = [polar(45, 46, 28, -90 + 360 * i / 8 + 22.5) for i in range(8)]
    faceted(s, outline, (45, 46), "#b3123a", rings=(1.0, 0.5))
    sparkle(s, 39, 40, 5)


@piece(7, "#4fb37a")
def jade(s, rng, L):
    shadow(s, 45, 76, 26)
    ring_d = (f"M{pt((45 - 29, 46))} A29 29 0 1 1 {pt((45 + 29, 46))} A29 29 0 1 1 {pt((45 - 29, 46))}Z "
              f"M{pt((45 - 10, 46))} A10 10 0 1 0 {pt((45 + 10, 46))} A10 10 0 1 0 {pt((45 - 10, 46))}Z")
    s.begin(transform="translate(0,3.5)")
    s.path(ring_d, fill="#1f5e3a", fill_rule="evenodd", stroke="#14402a", stroke_width=2)
    s.end()
    g = s.rad([(0, "#c6f0d3"), (0.45, "#6cc28e"), (1, "#2f7d50")], cx=0.36, cy=0.3, r=0.8)
    s.path(ring_d, fill=g, fill_rule="evenodd", stroke="#174a2f", stroke_width=2)
    # Carved dots around the disc, as on old jade discs.
    for i in range(12):
        x, y = polar(45, 46, 19.5, 360 * i / 12)
        s.circle(x, y, 1.9, fill="#2f7d50", fill_opacity=0.7)
        s.circle(x - 0.5, y - 0.5, 0.8, fill="#e8fff0", fill_opacity=0.7)
    s.circle(45, 46, 10, stroke="#ffffff", stroke_width=1, stroke_opacity=0.4)
    gloss(s, 33, 31, 9, 3.5, op=0.65)


@piece(8, "#9fe8f0")
def opal(s, rng, L):
    shadow(s, 45, 72, 27)
    cx, cy, rx, ry = 45, 47, 30, 22
    stone = circle_pts(cx, cy, 0, n=40, rx=rx - 1, ry=ry - 1)
    s.ellipse(cx, cy, rx, ry, fill=s.rad([(0, "#ffffff"), (0.45, "#dcefff"), (1, "#8fa8d8")], cx=0.4, cy=0.35,
                                        r=0.75))
    # Play of colour: soft overlapping patches, then small bright flashes.
    patches = [(-14, -4, "#ff6fae"), (-2, -10, "#ffd23a"), (12, -6, "#52e09a"), (16, 8, "#38c8ff"),
               (2, 9, "#b57bff"), (-14, 9, "#4ff0d8"), (-4, 0, "#ff9a5c")]
    for dx, dy, col in patches:
        patch = clip(cw(blob_pts(rng, cx + dx, cy + dy, rng.uniform(8, 11), n=7, jitter=0.25, sx=1.2, sy=0.9)),
                     stone)
        if len(patch) > 2:
            s.path(smooth(patch), fill=s.rad([(0, col, 0.85), (0.6, col, 0.5), (1, col, 0)]))
    for i in range(12):
        a = rng.uniform(0, 2 * math.pi)
        rr = math.sqrt(rng.uniform(0.05, 0.7))
        x, y = cx + (rx - 6) * rr * math.cos(a), cy + (ry - 5) * rr * math.sin(a)
        fl = poly(star_pts(x, y, 3, rng.uniform(1.8, 3.2), 1.0, rot=rng.uniform(0, 120)))
        s.path(fl, fill=patches[i % len(patches)][2])
    s.ellipse(cx, cy, rx, ry, fill=s.rad([(0, "#ffffff", 0), (0.7, "#ffffff", 0), (1, "#ffffff", 0.55)]),
              stroke="#51708a", stroke_width=2)
    gloss(s, 36, 37, 11, 4.5, op=0.9, rot=-18)


@piece(9, "#2a5fe0")
def sapphire(s, rng, L):
    shadow(s, 45, 77, 22)
    outline = circle_pts(45, 47, 0, n=10, rx=25, ry=31, start=-math.pi / 2)
    faceted(s, outline, (45, 47), "#2a5ae8", rings=(1.0, 0.72, 0.44))
    sparkle(s, 38, 40, 5)


@piece(10, "#2bd27a")
def emerald(s, rng, L):
    shadow(s, 45, 79, 22)
    w, h, c = 24, 31, 8
    outline = [(45 - w + c, 46 - h), (45 + w - c, 46 - h), (45 + w, 46 - h + c), (45 + w, 46 + h - c),
               (45 + w - c, 46 + h), (45 - w + c, 46 + h), (45 - w, 46 + h - c), (45 - w, 46 - h + c)]
    faceted(s, outline, (45, 46), "#12a352", rings=(1.0, 0.8, 0.62, 0.46), split=False)
    s.path(poly([(34, 28), (40, 28), (32, 52), (29, 52)]), fill="#ffffff", fill_opacity=0.35)
    sparkle(s, 37, 31, 4.5)


@piece(11, "#ff2d6e")
def ruby(s, rng, L):
    shadow(s, 45, 78, 24)
    pts = []
    n = 20
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((45 + x * 1.78, 45 + y * 1.78))
    faceted(s, pts, (45, 47), "#f01a5a", rings=(1.0, 0.5))
    sparkle(s, 35, 37, 5)


@piece(12, "#bff3ff")
def diamond(s, rng, L):
    shadow(s, 45, 80, 26)
    top_y, gird_y, bot_y = 22, 38, 76
    tl, tr, gl, gr = 30, 60, 11, 79
    tops = [(tl + (tr - tl) * i / 3, top_y) for i in range(4)]
    girdle = [(gl + (gr - gl) * i / 4, gird_y) for i in range(5)]
    point = (45, bot_y)
    s.path(poly([(gl, gird_y), (tl, top_y), (tr, top_y), (gr, gird_y), point]), fill="#6fa4c9")
    crown = [girdle[0], tops[0], girdle[1], tops[1], girdle[2], tops[2], girdle[3], tops[3], girdle[4]]
    shades = ["#e9fbff", "#ffffff", "#bfe6f7", "#f2fcff", "#a8d8f0", "#dff5ff", "#8cc4e6"]
    for i in range(len(crown) - 2):
        s.path(poly(crown[i:i + 3]), fill=shades[i])
    pav = ["#d4f1ff", "#9fd2ee", "#eafaff", "#7db6dc", "#b5e0f5", "#6aa6d0"]
    mids = [(gl + (gr - gl) * (i + 0.5) / 4, gird_y + (bot_y - gird_y) * 0.45) for i in range(4)]
    for i in range(4):
        a, b = girdle[i], girdle[i + 1]
        m = mids[i]
        s.path(poly([a, b, m]), fill=pav[(2 * i) % 6])
        s.path(poly([a, m, point]), fill=pav[(2 * i + 1) % 6])
        s.path(poly([b, point, m]), fill=pav[(2 * i + 3) % 6])
    s.path(poly([(gl, gird_y), (gr, gird_y)], close=False), stroke="#ffffff", stroke_width=1.2,
           stroke_opacity=0.8)
    s.path(poly([(gl, gird_y), (tl, top_y), (tr, top_y), (gr, gird_y), point]), stroke="#34618a",
           stroke_width=2, stroke_linejoin="round")
    sparkle(s, 33, 25, 7)
    sparkle(s, 64, 44, 4)
    sparkle(s, 46, 62, 3, op=0.9)


@piece(13, "#bcd8ff")
def moonstone(s, rng, L):
    shadow(s, 45, 79, 24)
    # Silver bezel with four claws.
    for a in (45, 135, 225, 315):
        x, y = polar(45, 46, 29, a)
        s.circle(x, y, 4.2, fill=s.rad([(0, "#ffffff"), (1, "#8a94a6")], cx=0.35, cy=0.35), stroke="#4a5366",
                 stroke_width=1.2)
    s.circle(45, 46, 29, fill=s.lin([(0, "#f4f7fb"), (0.5, "#b5bfcd"), (1, "#6c778a")], 0, 0, 1, 1),
             stroke="#3f485a", stroke_width=2)
    s.circle(45, 46, 24.5, fill=s.rad([(0, "#fdfcff"), (0.55, "#dfe3f2"), (1, "#9aa3c8")], cx=0.4, cy=0.36, r=0.72),
             stroke="#5a6480", stroke_width=1.2)
    # The blue shimmer that gives moonstone its name, floating inside the stone as a crescent.
    s.path(crescent(45, 46, 20, 9, -135), fill=s.rad([(0, "#a8d0ff", 0.5), (0.75, "#4f8dff", 0.85),
                                                       (1, "#4f8dff", 0.4)]))
    s.path(crescent(45, 46, 17, 8, -135), fill="#e8f4ff", fill_opacity=0.6)
    glow(s, 56, 57, 9, "#ffd8c0", op=0.5)
    gloss(s, 37, 35, 9, 4.5, op=0.95, rot=-35)
    sparkle(s, 34, 33, 4)


@piece(14, "#ff9a2e")
def sunstone(s, rng, L):
    rays = star_pts(45, 45, 12, 38, 22, rot=-90)
    s.path(poly(rays), fill=s.rad([(0, "#fff2a0"), (0.6, "#ffc23a"), (1, "#ff8c1a")]), stroke="#b3530a",
           stroke_width=1.6, stroke_linejoin="round")
    rays2 = star_pts(45, 45, 12, 30, 20, rot=-75)
    s.path(poly(rays2), fill="#ffe27a", fill_opacity=0.7)
    outline = [polar(45, 45, 21, -90 + 360 * i / 10) for i in range(10)]
    faceted(s, outline, (45, 45), "#f26b12", rings=(1.0, 0.55))
    for i in range(6):
        x, y = polar(45, 45, rng.uniform(4, 13), rng.uniform(0, 360))
        s.circle(x, y, 0.9, fill="#fff6c8", fill_opacity=0.9)
    sparkle(s, 39, 39, 5)


@piece(15, "#fff1a8")
def star_shard(s, rng, L):
    glow(s, 45, 45, 40, "#fff3b0", op=0.55)
    outer = star_pts(45, 47, 5, 34, 14, rot=-90)
    # The star split along a crack: the right point has broken away and drifts off.
    crack = [(47, 32), (50, 42), (46, 48), (52, 56)]
    left = [crack[0], (45, 13), outer[9], outer[8], outer[7], outer[6], outer[5], outer[4], crack[3], crack[2],
            crack[1]]
    right = [crack[0], crack[1], crack[2], crack[3], outer[4], outer[3], outer[2], outer[1]]
    g = s.rad([(0, "#ffffff"), (0.45, "#fff4a8"), (1, "#f7c23a")], cx=0.45, cy=0.5, r=0.6)
    s.path(poly(left), fill=g, stroke="#b07a10", stroke_width=1.8, stroke_linejoin="round")
    s.begin(transform="translate(6,-3) rotate(8 60 45)")
    s.path(poly(right), fill=g, stroke="#b07a10", stroke_width=1.8, stroke_linejoin="round")
    s.end()
    s.path(poly([(45, 13), (40, 36), (45, 47)]), fill="#ffffff", fill_opacity=0.55)
    for x, y, r in ((71, 26, 2.2), (76, 36, 1.5), (66, 18, 1.2)):
        s.path(poly(star_pts(x, y, 4, r * 1.4, r * 0.5)), fill="#fff6c8", stroke="#b07a10", stroke_width=0.6)
    sparkle(s, 40, 46, 6)


@piece(16, "#9fdcff")
def comet(s, rng, L):
    hx, hy = 28, 62
    # Dust tail (wide, white, curved) and ion tail (thin, blue, straight) both point away from the sun.
    tail1 = s.lin([(0, "#ffffff", 0.95), (0.5, "#cfe8ff", 0.55), (1, "#cfe8ff", 0)], hx, hy, 86, 6, user=True)
    s.path(f"M{pt((hx - 11, hy - 6))} Q{pt((40, 20))} {pt((88, 2))} Q{pt((66, 36))} {pt((hx + 8, hy + 10))}Z",
           fill=tail1)
    tail2 = s.lin([(0, "#8fe0ff", 0.95), (1, "#3f7dff", 0)], hx, hy, 90, 30, user=True)
    s.path(f"M{pt((hx, hy - 6))} L{pt((90, 22))} L{pt((90, 34))} L{pt((hx + 3, hy + 6))}Z", fill=tail2)
    glow(s, hx, hy, 26, "#cfeeff", op=0.8)
    sphere(s, hx, hy, 12, "#ffffff", "#c8ecff", "#5b9bd5", outline="#2f5f95", width=1.8)
    gloss(s, hx - 4, hy - 4, 5, 2.5, op=0.9)
    sparkle(s, hx, hy, 6.5)


@piece(17, "#ff6a1a")
def meteor(s, rng, L):
    hx, hy = 58, 58
    glow(s, hx - 8, hy - 8, 40, "#ff6a1a", op=0.55)
    layers = (("#e0241a", 17, (6, 8), 0.12), ("#ff7a1a", 14, (12, 14), -0.1), ("#ffc83a", 10.5, (20, 24), 0.08),
              ("#fff2b0", 6.5, (32, 34), 0.0))
    for col, w, (tx, ty), wob in layers:
        g = s.lin([(0, col, 1), (0.65, col, 0.85), (1, col, 0)], hx, hy, tx, ty, user=True)
        s.path(flame(hx, hy, tx, ty, w, wob), fill=g)
    # Side tongues make the trail flicker.
    for (ox, oy), (tx, ty), w in (((50, 64), (14, 40), 5), ((64, 50), (40, 12), 5)):
        s.path(flame(ox, oy, tx, ty, w), fill=s.lin([(0, "#ff9a2a", 0.9), (1, "#ff5a1a", 0)], ox, oy, tx, ty,
                                                     user=True))
    rock = blob_pts(rng, hx + 2, hy + 2, 15, n=9, jitter=0.14)
    s.path(smooth(rock), fill=s.rad([(0, "#8a5a42"), (0.6, "#4e3024"), (1, "#2a1812")], cx=0.35, cy=0.35),
           stroke="#1d0f0a", stroke_width=1.8)
    # Glowing cracks and a hot leading edge.
    s.path(poly([(52, 56), (58, 59), (57, 65), (63, 68)], close=False), stroke="#ffb02e", stroke_width=1.5,
           stroke_linecap="round", stroke_linejoin="round")
    s.path(poly([(60, 51), (64, 56), (69, 55)], close=False), stroke="#ffb02e", stroke_width=1.3,
           stroke_linecap="round", stroke_linejoin="round")
    s.path(smooth(rock[4:9] + rock[0:1], close=False), stroke="#ffd05a", stroke_width=2.2, stroke_opacity=0.9,
           stroke_linecap="round")


@piece(18, "#c9a27a")
def asteroid(s, rng, L):
    body = blob_pts(rng, 44, 48, 29, n=10, jitter=0.12, sx=1.08, sy=0.86, start=0.3)
    s.begin(transform="rotate(-20 44 48)")
    s.path(smooth(body), fill=s.rad([(0, "#c6ab8b"), (0.55, "#8a6f55"), (1, "#4a3828")], cx=0.38, cy=0.32, r=0.8),
           stroke="#2e2218", stroke_width=2)
    for x, y, r in ((34, 42, 6.5), (53, 55, 5), (56, 38, 3.5), (36, 60, 3.2), (64, 49, 2.6), (45, 33, 2.4)):
        s.ellipse(x, y, r, r * 0.8, fill="#5a4534")
        s.path(f"M{pt((x - r, y))} A{num(r)} {num(r * 0.8)} 0 0 0 {pt((x + r, y))}", stroke="#e0c8a8",
               stroke_width=1.1, stroke_opacity=0.8)
        s.ellipse(x + r * 0.15, y - r * 0.15, r * 0.7, r * 0.5, fill="#3f2f22", fill_opacity=0.6)
    s.end()
    terminator(s, 44, 48, 30, op=0.35)
    moon = blob_pts(rng, 76, 18, 6, n=7, jitter=0.15)
    s.path(smooth(moon), fill=s.rad([(0, "#c6ab8b"), (1, "#5a4534")], cx=0.35, cy=0.35), stroke="#2e2218",
           stroke_width=1.4)
    s.circle(14, 76, 2.6, fill="#8a6f55", stroke="#2e2218", stroke_width=1)


@piece(19, "#dfe8ff")
def moon(s, rng, L):
    cx, cy, r = 45, 45, 31
    sphere(s, cx, cy, r, "#fbfaf4", "#d4d1c6", "#8e8a80", outline="#55524c", width=2)
    maria = [(36, 38, 8), (52, 34, 6), (50, 55, 9), (33, 56, 5)]
    for x, y, rr in maria:
        s.path(smooth(blob_pts(rng, x, y, rr, n=7, jitter=0.2)), fill="#a8a59b", fill_opacity=0.75)
    for x, y, rr in ((58, 47, 4), (40, 27, 3), (28, 46, 3.5), (46, 66, 3), (62, 62, 2.5), (56, 24, 2.2)):
        s.circle(x, y, rr, fill="#9d9a90")
        s.path(f"M{pt((x - rr, y))} A{num(rr)} {num(rr)} 0 0 0 {pt((x + rr, y))}", stroke="#ffffff",
               stroke_width=0.9, stroke_opacity=0.7)
    terminator(s, cx, cy, r, op=0.6, start=0.5)
    rim(s, cx, cy, r, "#ffffff", width=1.2, op=0.35)


@piece(20, "#ff7a4a")
def red_planet(s, rng, L):
    cx, cy, r = 45, 46, 31
    sphere(s, cx, cy, r, "#ffb083", "#d4552a", "#7a2412", outline="#4a160b", width=2)
    disc = circle_pts(cx, cy, r - 1, n=48)
    for x, y, rr in ((36, 48, 9), (55, 40, 7), (50, 60, 8), (28, 36, 5)):
        blob = clip(blob_pts(rng, x, y, rr, n=8, jitter=0.3, sx=1.4, sy=0.7), disc)
        if blob:
            s.path(poly(blob), fill="#8f2e14", fill_opacity=0.55)
    s.path(poly(clip(circle_pts(cx, cy - 27, 13, n=24, rx=13, ry=6), disc)), fill="#ffffff", fill_opacity=0.9)
    s.path(f"M{pt((30, 52))} Q{pt((45, 50))} {pt((62, 54))}", stroke="#6e200e", stroke_width=1.6,
           stroke_opacity=0.6, stroke_linecap="round")
    terminator(s, cx, cy, r, op=0.5)
    rim(s, cx, cy, r, "#ffc9a0", width=2, op=0.5)


@piece(21, "#f3d28a")
def ringed_planet(s, rng, L):
    cx, cy, r = 45, 46, 21
    s.begin(transform=f"translate({cx},{cy}) rotate(-18)")
    ring = s.lin([(0, "#a07a3e"), (0.5, "#f2dca8"), (1, "#a07a3e")], -42, 0, 42, 0, user=True)
    back = "M-40,0 A40 12 0 0 1 40,0"
    s.path(back, stroke="#4a3516", stroke_width=9)
    s.path(back, stroke=ring, stroke_width=6.5)
    s.path("M-33,0 A33 9 0 0 1 33,0", stroke="#fff2cc", stroke_width=1, stroke_opacity=0.6)
    s.end()
    sphere(s, cx, cy, r, "#fff0c8", "#e0b870", "#8a6428", outline="#4a3516", width=1.8)
    for y, col in ((cy - 9, "#c9995a"), (cy + 2, "#b88745"), (cy + 11, "#d7ac6a")):
        band(s, cx, cy, r - 0.8, y - 2, y + 2, col, op=0.7, bulge=1.5)
    terminator(s, cx, cy, r, op=0.5)
    s.begin(transform=f"translate({cx},{cy}) rotate(-18)")
    front = "M40,0 A40 12 0 0 1 -40,0"
    s.path(front, stroke="#4a3516", stroke_width=9)
    s.path(front, stroke=ring, stroke_width=6.5)
    s.path("M33,0 A33 9 0 0 1 -33,0", stroke="#fff2cc", stroke_width=1, stroke_opacity=0.7)
    s.end()


@piece(22, "#ffb27a")
def gas_giant(s, rng, L):
    cx, cy, r = 45, 45, 34
    sphere(s, cx, cy, r, "#fff1dc", "#e8b98a", "#9a6438")
    bands = [(-30, -24, "#c98a5a"), (-18, -12, "#b36a3e"), (-9, -5, "#f3dcc0"), (-2, 5, "#c1733f"),
             (9, 14, "#f5e2c8"), (17, 23, "#a85f36"), (26, 31, "#c98a5a")]
    for y1, y2, col in bands:
        band(s, cx, cy, r - 0.5, cy + y1, cy + y2, col, op=0.85, bulge=2.2)
    # The great storm.
    s.ellipse(55, cy + 10, 7, 4, fill="#c0442a", stroke="#7a2614", stroke_width=1.2)
    s.ellipse(54, cy + 9.3, 3.5, 1.8, fill="#e8785a")
    terminator(s, cx, cy, r, op=0.55)
    s.circle(cx, cy, r, stroke="#5a3418", stroke_width=2)
    rim(s, cx, cy, r, "#ffe8c8", width=1.5, op=0.5)


@piece(23, "#6fb4ff")
def blue_giant(s, rng, L):
    glow(s, 45, 45, 44, "#7fc0ff", op=0.9, mid=0.5)
    for a in range(0, 180, 45):
        long = a % 90 == 0
        s.begin(transform=f"rotate({a} 45 45)")
        sparkle(s, 45, 45, 44 if long else 36, col="#eef7ff", op=0.8, thin=0.05)
        s.end()
    sphere(s, 45, 45, 27, "#ffffff", "#8fcaff", "#2f6fd6", outline="#1e4a9a", width=1.6)
    for i in range(9):
        x, y = polar(45, 45, rng.uniform(5, 21), rng.uniform(0, 360))
        s.circle(x, y, rng.uniform(1.5, 3), fill="#ffffff", fill_opacity=0.35)
    rim(s, 45, 45, 27, "#e0f0ff", width=2.2, op=0.7)
    gloss(s, 37, 35, 9, 5, op=0.7)


@piece(24, "#ffc23a")
def sun(s, rng, L):
    glow(s, 45, 45, 44, "#ffcf4a", op=0.85, mid=0.5)
    pts = []
    n = 16
    for i in range(2 * n):
        a = -90 + 180.0 * i / n
        pts.append(polar(45, 45, 38 if i % 2 == 0 else 28, a))
    s.path(smooth(pts), fill=s.rad([(0, "#fff3a0"), (0.7, "#ffb52a"), (1, "#ff7a12")]), stroke="#c2500a",
           stroke_width=1.4)
    sphere(s, 45, 45, 25, "#fffbe0", "#ffd23a", "#ff8a12", outline="#c2500a", width=1.6)
    for i in range(7):
        x, y = polar(45, 45, rng.uniform(6, 18), rng.uniform(0, 360))
        s.circle(x, y, rng.uniform(1.2, 2.4), fill="#ff9a1a", fill_opacity=0.45)
    gloss(s, 37, 36, 8, 4.5, op=0.75)


@piece(25, "#ffb347")
def twin_suns(s, rng, L):
    s.begin(transform="rotate(-30 45 45)")
    s.path(dashes(circle_pts(45, 45, 0, n=96, rx=35, ry=13), 3, 3), stroke="#fff0b0", stroke_width=1.4,
           stroke_opacity=0.75)
    s.end()
    for x, y, r, light, base, dark, edge, halo in ((31, 53, 19, "#fff5c0", "#ffb23a", "#e0600e", "#9a3a06", "#ffa43a"),
                                                   (62, 34, 13, "#ffffff", "#ffe98a", "#f5b81a", "#a0700a",
                                                    "#fff0a0")):
        glow(s, x, y, r * 1.9, halo, op=0.85, mid=0.5)
        pts = [polar(x, y, r * (1.32 if i % 2 == 0 else 1.08), -90 + 180.0 * i / 12) for i in range(24)]
        s.path(smooth(pts), fill=base, fill_opacity=0.8)
        sphere(s, x, y, r, light, base, dark, outline=edge, width=1.5)
        gloss(s, x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.2, op=0.8)


@piece(26, "#ff4a2a")
def red_giant(s, rng, L):
    glow(s, 45, 45, 45, "#ff3a1a", op=0.8, mid=0.6)
    cx, cy, r = 45, 45, 37
    sphere(s, cx, cy, r, "#ffb070", "#e2401c", "#7a0f08")
    disc = circle_pts(cx, cy, r - 2, n=48)
    for i in range(14):
        a = rng.uniform(0, 360)
        x, y = polar(cx, cy, math.sqrt(rng.uniform(0, 1)) * (r - 8), a)
        cell = clip(blob_pts(rng, x, y, rng.uniform(3.5, 7), n=7, jitter=0.3), disc)
        if cell:
            s.path(smooth(cell), fill="#ff9a4a", fill_opacity=0.4)
    terminator(s, cx, cy, r, op=0.45, start=0.6)
    s.circle(cx, cy, r, stroke="#5a0a04", stroke_width=2)
    rim(s, cx, cy, r, "#ffb080", width=2.5, op=0.5)


@piece(27, "#cfe6ff")
def white_dwarf(s, rng, L):
    # The shell it blew off as it shrank: a faint ring of gas.
    s.begin(transform="rotate(-30 45 45)")
    shell = s.lin([(0, "#ff8ad8"), (0.5, "#7ff0ff"), (1, "#b08aff")], 0, 0, 1, 1)
    s.ellipse(45, 45, 36, 28, stroke=shell, stroke_width=7, stroke_opacity=0.45)
    s.ellipse(45, 45, 36, 28, stroke="#ffffff", stroke_width=1.2, stroke_opacity=0.55)
    s.end()
    glow(s, 45, 45, 34, "#e0f0ff", op=1.0, mid=0.3)
    for a in (0, 90, 45, 135):
        long = a % 90 == 0
        p, q = polar(45, 45, 30 if long else 18, a), polar(45, 45, 30 if long else 18, a + 180)
        s.line(p, q, "#ffffff", 1.8 if long else 1.1, stroke_opacity=0.9)
    sphere(s, 45, 45, 12, "#ffffff", "#eef6ff", "#9cc4f0", outline="#5c86c0", width=1.4)
    gloss(s, 41, 41, 4, 2.2, op=1.0)


@piece(28, "#7ff6ff")
def pulsar(s, rng, L):
    ang = -50
    for sign in (1, -1):
        a = ang if sign == 1 else ang + 180
        tip1, tip2 = polar(45, 45, 52, a - 9), polar(45, 45, 52, a + 9)
        g = s.lin([(0, "#ffffff", 1), (0.4, "#7ff6ff", 0.75), (1, "#3f7dff", 0)], 45, 45, *polar(45, 45, 50, a),
                  user=True)
        s.path(poly([(45, 45), tip1, tip2]), fill=g)
        s.line((45, 45), polar(45, 45, 46, a), "#ffffff", 1.4, stroke_opacity=0.8)
    for rx in (12, 19, 26):
        s.begin(transform=f"rotate({ang + 90} 45 45)")
        s.ellipse(45 + rx * 0.55, 45, rx * 0.55, rx * 0.32, stroke="#b08aff", stroke_width=1.2, stroke_opacity=0.75)
        s.ellipse(45 - rx * 0.55, 45, rx * 0.55, rx * 0.32, stroke="#b08aff", stroke_width=1.2, stroke_opacity=0.75)
        s.end()
    glow(s, 45, 45, 20, "#c8fbff", op=1.0)
    sphere(s, 45, 45, 8, "#ffffff", "#bff8ff", "#3fb8e0", outline="#1f6f9a", width=1.2)


@piece(29, "#a47bff")
def neutron_star(s, rng, L):
    glow(s, 45, 45, 44, "#9a6bff", op=0.9, mid=0.45)
    # Field lines looping from pole to pole.
    for k, w in enumerate((15, 24, 33)):
        for side in (1, -1):
            d = (f"M45,{num(45 - 16)} C{num(45 + side * w * 1.6)},{num(45 - 30 - k * 2)} "
                 f"{num(45 + side * w * 1.6)},{num(45 + 30 + k * 2)} 45,{num(45 + 16)}")
            s.path(d, stroke="#d6c4ff", stroke_width=1.5 - k * 0.25, stroke_opacity=0.85 - k * 0.15)
    sphere(s, 45, 45, 18, "#ffffff", "#b89cff", "#4a2ab0", outline="#2a1670", width=1.6)
    # A crust of hot cracks.
    for a in range(0, 360, 60):
        p1 = polar(45, 45, 6, a + 10)
        p2 = polar(45, 45, 12, a + 30)
        p3 = polar(45, 45, 16.5, a + 18)
        s.path(poly([p1, p2, p3], close=False), stroke="#f0e8ff", stroke_width=0.9, stroke_opacity=0.75,
               stroke_linejoin="round")
    s.ellipse(45, 28, 4, 1.8, fill="#ffffff")
    s.ellipse(45, 62, 4, 1.8, fill="#ffffff", fill_opacity=0.7)
    gloss(s, 39, 38, 6, 3.5, op=0.8)


@piece(30, "#ff6fd0")
def nebula(s, rng, L):
    clouds = [(36, 40, 20, "#ff4fa8"), (56, 50, 20, "#7a5cff"), (46, 58, 16, "#3fd0ff"), (52, 32, 14, "#ff9a5a"),
              (30, 56, 13, "#b84fff")]
    for x, y, r, col in clouds:
        pts = blob_pts(rng, x, y, r, n=9, jitter=0.25)
        s.path(smooth(pts), fill=s.rad([(0, lighten(col, 0.4), 0.9), (0.6, col, 0.55), (1, col, 0)]))
    for x, y, r, col in clouds[:3]:
        pts = blob_pts(rng, x + 3, y - 2, r * 0.55, n=7, jitter=0.3)
        s.path(smooth(pts), fill=s.rad([(0, "#ffffff", 0.6), (1, lighten(col, 0.3), 0)]))
    # Dark dust lane and newborn stars.
    s.path(smooth([(22, 46), (38, 48), (50, 44), (68, 50)], close=False), stroke="#1a0f3a", stroke_width=3,
           stroke_opacity=0.45, stroke_linecap="round")
    for x, y, r in ((44, 44, 4), (60, 56, 2.6), (30, 36, 2.2), (52, 64, 1.8), (64, 38, 1.6)):
        sparkle(s, x, y, r)


@piece(31, "#ffe9a8")
def star_cluster(s, rng, L):
    glow(s, 45, 45, 32, "#fff0c0", op=0.85)
    cols = ["#ffffff", "#fff3c4", "#cfe4ff", "#ffd8a0", "#ffffff"]
    for i in range(70):
        a = rng.uniform(0, 2 * math.pi)
        rr = abs(rng.gauss(0, 12))
        if rr > 34:
            continue
        x, y = 45 + rr * math.cos(a), 45 + rr * math.sin(a)
        size = max(0.7, 2.0 - rr / 22 + rng.uniform(-0.3, 0.5))
        s.circle(x, y, size, fill=cols[i % len(cols)])
    for x, y, r in ((45, 45, 7), (37, 40, 4), (53, 51, 4.5), (30, 55, 3), (60, 33, 3.2)):
        sparkle(s, x, y, r)


@piece(32, "#6f9bff")
def quasar(s, rng, L):
    for sign in (-1, 1):
        tip = 45 + sign * 50
        g = s.lin([(0, "#ffffff", 1), (0.35, "#8fd8ff", 0.85), (1, "#6a5cff", 0)], 45, 45, 45, tip, user=True)
        s.path(poly([(41, 45), (45, tip), (49, 45)]), fill=g)
        s.path(poly([(43.6, 45), (45, 45 + sign * 40), (46.4, 45)]), fill="#ffffff", fill_opacity=0.9)
    disk = s.lin([(0, "#ff7a3a"), (0.5, "#ffe08a"), (1, "#ff7a3a")], 14, 0, 76, 0, user=True)
    s.ellipse(45, 45, 31, 8.5, fill=disk, stroke="#a0300a", stroke_width=1.2)
    s.ellipse(45, 45, 22, 5.5, fill="#ffd27a", stroke="#fff4c8", stroke_width=1)
    glow(s, 45, 45, 22, "#eaf6ff", op=1.0, mid=0.3)
    s.circle(45, 45, 5, fill="#ffffff")


@piece(33, "#ffa040", backdrop=("#3a1a08", "#120804"))
def black_hole(s, rng, L):
    disk = s.lin([(0, "#ff5a1a", 0.3), (0.25, "#ffb03a"), (0.5, "#fff3c8"), (0.75, "#ffb03a"), (1, "#ff5a1a", 0.3)],
                 8, 0, 82, 0, user=True)
    s.begin(transform="rotate(-14 45 45)")
    s.path("M9,45 A36 11 0 0 1 81,45", stroke=disk, stroke_width=5)
    s.end()
    glow(s, 45, 45, 32, "#ffb04a", op=0.95, mid=0.62)
    # Light bent around the hole: a bright ring hugging the shadow.
    s.circle(45, 45, 19, stroke="#ff9a3a", stroke_width=5, stroke_opacity=0.8)
    s.circle(45, 45, 18, stroke="#fff0c0", stroke_width=2.4)
    s.circle(45, 45, 16.5, fill="#000000")
    s.begin(transform="rotate(-14 45 45)")
    s.path("M81,45 A36 11 0 0 1 9,45", stroke="#7a2a08", stroke_width=10, stroke_opacity=0.6)
    s.path("M81,45 A36 11 0 0 1 9,45", stroke=disk, stroke_width=8)
    s.path("M74,45 A29 7.5 0 0 1 16,45", stroke="#fffbe8", stroke_width=1.6, stroke_opacity=0.9)
    s.end()


def spiral_arm(cx, cy, r0, r1, turns, width, start, n=28):
    """A tapering logarithmic arm as a closed outline."""
    outer, inner = [], []
    for i in range(n + 1):
        t = i / n
        r = r0 * (r1 / r0) ** t
        a = start + turns * 2 * math.pi * t
        w = width * (1 - t) + 0.4
        outer.append((cx + (r + w) * math.cos(a), cy + (r + w) * math.sin(a)))
        inner.append((cx + (r - w) * math.cos(a), cy + (r - w) * math.sin(a)))
    return outer + inner[::-1]


@piece(34, "#8fb4ff")
def spiral_galaxy(s, rng, L):
    glow(s, 45, 45, 38, "#9ab8ff", op=0.7)
    s.begin(transform="translate(45,45) rotate(-25) scale(1,0.74)")
    for k, (col, w, op) in enumerate((("#4a6aff", 9, 0.55), ("#8fb0ff", 5.5, 0.85), ("#e8f0ff", 2.4, 0.95))):
        for start in (0.0, math.pi):
            arm = spiral_arm(0, 0, 5, 44, 0.9, w, start + k * 0.1)
            s.path(smooth(arm), fill=col, fill_opacity=op)
    for i in range(30):
        t = rng.uniform(0.15, 1)
        start = math.pi * rng.randint(0, 1)
        a = start + 0.9 * 2 * math.pi * t + rng.uniform(-0.2, 0.2)
        r = 5 * (44 / 5) ** t
        s.circle(r * math.cos(a), r * math.sin(a), rng.uniform(0.7, 1.5),
                 fill="#ff9ad8" if i % 4 == 0 else "#ffffff")
    s.circle(0, 0, 16, fill=s.rad([(0, "#ffffff"), (0.3, "#fff0b0"), (1, "#ffc46a", 0)]))
    s.end()
    sparkle(s, 45, 45, 7)


def mini_galaxy(s, x, y, r, col, rot, kind):
    s.begin(transform=f"translate({num(x)},{num(y)}) rotate({num(rot)})")
    if kind == "elliptical":
        s.ellipse(0, 0, r, r * 0.65, fill=s.rad([(0, "#ffffff"), (0.3, lighten(col, 0.3)), (0.7, col, 0.6),
                                                 (1, col, 0)]))
    else:
        s.begin(transform="scale(1,0.6)")
        for start in (0.0, math.pi):
            s.path(smooth(spiral_arm(0, 0, r * 0.2, r, 0.7, r * 0.22, start, n=12)), fill=col, fill_opacity=0.9)
        s.end()
        s.circle(0, 0, r * 0.4, fill=s.rad([(0, "#ffffff"), (0.4, lighten(col, 0.6)), (1, lighten(col, 0.5), 0)]))
    s.end()


@piece(35, "#c89bff")
def galaxy_cluster(s, rng, L):
    glow(s, 45, 45, 36, "#b08aff", op=0.7)
    gals = [(45, 45, 16, "#ffcf8a", 20, "elliptical"), (25, 28, 12, "#8fb4ff", -30, "spiral"),
            (66, 27, 11, "#ff9ad8", 40, "spiral"), (65, 63, 12, "#9af0ff", -10, "spiral"),
            (24, 62, 10, "#ffe08a", 60, "elliptical"), (45, 72, 6, "#ffb0a0", 0, "elliptical"),
            (46, 16, 6, "#c0ffd8", 30, "spiral"), (76, 46, 5, "#ffffff", 0, "elliptical"),
            (13, 45, 5, "#d8c0ff", 0, "elliptical")]
    for x, y, r, col, rot, kind in gals:
        mini_galaxy(s, x, y, r, col, rot, kind)


@piece(36, "#ffb0e0", backdrop=("#4a1848", "#1a0830"))
def supercluster(s, rng, L):
    # Clusters of galaxies gathered around a great central clump, joined by faint streams.
    knots = [(45, 45, 10), (24, 28, 6.5), (66, 24, 6), (72, 56, 7), (52, 72, 5.5), (22, 60, 6), (40, 18, 4),
             (80, 38, 3.8), (30, 78, 3.5), (12, 42, 3.5)]
    for x, y, r in knots[1:]:
        mid = ((x + 45) / 2 + rng.uniform(-6, 6), (y + 45) / 2 + rng.uniform(-6, 6))
        s.path(f"M{pt((x, y))} Q{pt(mid)} 45,45", stroke="#ffb0e0", stroke_width=r * 0.9, stroke_opacity=0.22,
               stroke_linecap="round")
        s.path(f"M{pt((x, y))} Q{pt(mid)} 45,45", stroke="#ffe0f0", stroke_width=0.8, stroke_opacity=0.6)
    cols = ("#ffffff", "#ffe6a8", "#ffb0e0", "#c8d8ff")
    for x, y, r in knots:
        glow(s, x, y, r * 2.0, "#ffc8a0", op=0.85)
        for i in range(int(4 + r * 1.3)):
            a = rng.uniform(0, 2 * math.pi)
            rr = abs(rng.gauss(0, r * 0.5))
            s.ellipse(x + rr * math.cos(a), y + rr * math.sin(a), rng.uniform(0.7, 1.5), rng.uniform(0.5, 1.0),
                      fill=cols[i % 4])
        s.circle(x, y, r * 0.25, fill="#ffffff")


@piece(37, "#6ff0ff")
def cosmic_web(s, rng, L):
    nodes = [(45, 45), (22, 24), (60, 18), (76, 40), (68, 70), (36, 72), (14, 50), (48, 28), (30, 44), (58, 54),
             (44, 62), (24, 64), (72, 24), (62, 36)]
    edges = [(0, 7), (0, 8), (0, 9), (0, 10), (7, 1), (7, 2), (7, 13), (13, 3), (13, 12), (12, 2), (9, 3),
             (9, 4), (10, 5), (10, 4), (8, 6), (8, 1), (6, 11), (11, 5), (9, 13), (8, 10), (3, 4), (1, 6)]
    glow(s, 45, 45, 36, "#3f6fff", op=0.55)
    for a, b in edges:
        p, q = nodes[a], nodes[b]
        mid = ((p[0] + q[0]) / 2 + rng.uniform(-4, 4), (p[1] + q[1]) / 2 + rng.uniform(-4, 4))
        d = f"M{pt(p)} Q{pt(mid)} {pt(q)}"
        s.path(d, stroke="#4fa8ff", stroke_width=3.2, stroke_opacity=0.35, stroke_linecap="round")
        s.path(d, stroke="#b8f4ff", stroke_width=1.1, stroke_opacity=0.9, stroke_linecap="round")
    for i, (x, y) in enumerate(nodes):
        r = 5 if i == 0 else (3.4 if i < 7 else 2.4)
        glow(s, x, y, r * 2.4, "#8ff0ff", op=0.9)
        s.circle(x, y, r * 0.55, fill="#ffffff")


@piece(38, "#ff9aff")
def multiverse(s, rng, L):
    bubbles = [(38, 48, 20, "#7a5cff"), (62, 32, 13, "#ff5ab0"), (64, 62, 12, "#3fd0c0"), (20, 24, 8, "#ffb03a"),
               (24, 72, 7, "#5ab0ff"), (78, 46, 5.5, "#c0ff6a"), (45, 14, 5, "#ff7a7a")]
    for x, y, r, col in bubbles:
        s.circle(x, y, r, fill=s.rad([(0, darken(col, 0.6), 0.9), (0.75, darken(col, 0.2), 0.8),
                                      (1, lighten(col, 0.4), 0.95)]),
                 stroke=lighten(col, 0.55), stroke_width=1.3)
        # Each bubble is a universe of its own: a tiny galaxy inside.
        s.begin(transform=f"translate({num(x)},{num(y)}) rotate({rng.randint(0, 180)}) scale(1,0.55)")
        for start in (0.0, math.pi):
            s.path(smooth(spiral_arm(0, 0, r * 0.12, r * 0.6, 0.7, r * 0.1, start, n=10)),
                   fill=lighten(col, 0.6), fill_opacity=0.9)
        s.end()
        s.circle(x, y, r * 0.16, fill="#ffffff")
        gloss(s, x - r * 0.4, y - r * 0.45, r * 0.38, r * 0.18, op=0.9, rot=-40)


@piece(39, "#fff0a0", backdrop=("#ffb04a", "#7a1a6a"))
def big_bang(s, rng, L):
    glow(s, 45, 45, 44, "#ffd060", op=1.0, mid=0.5)
    ray_cols = ["#ff4a6a", "#ffb03a", "#fff06a", "#6affc0", "#5ab0ff", "#c07aff"]
    for i in range(24):
        a = 360.0 * i / 24 + 3.75
        length = 46 if i % 2 == 0 else 38
        p1, p2 = polar(45, 45, 12, a - 5.5), polar(45, 45, 12, a + 5.5)
        tip = polar(45, 45, length, a)
        s.path(poly([p1, tip, p2]), fill=s.lin([(0, "#ffffff"), (0.4, ray_cols[i % 6]), (1, ray_cols[i % 6], 0.2)],
                                               45, 45, tip[0], tip[1], user=True))
    burst = star_pts(45, 45, 12, 31, 16, rot=-90)
    s.path(poly(burst), fill=s.rad([(0, "#ffffff"), (0.5, "#fff2a0"), (1, "#ff9a2a")]), stroke="#c8500a",
           stroke_width=1.4, stroke_linejoin="round")
    s.path(poly(star_pts(45, 45, 8, 21, 12, rot=-67.5)), fill="#fffbe0")
    s.path(dashes(circle_pts(45, 45, 34, n=120), 2, 4), stroke="#ffffff", stroke_width=1.4, stroke_opacity=0.7,
           stroke_linecap="round")
    glow(s, 45, 45, 17, "#ffffff", op=1.0, mid=0.5)
    for i in range(16):
        a = rng.uniform(0, 360)
        x, y = polar(45, 45, rng.uniform(24, 40), a)
        s.path(poly(star_pts(x, y, 4, 2.4, 0.9, rot=rng.uniform(0, 90))), fill=ray_cols[i % 6])


def draw_unknown():
    s = Svg(90, 90)
    s.circle(45, 46, 31, fill=s.rad([(0, "#4a3f78"), (1, "#1e1838")], cx=0.4, cy=0.35, r=0.75))
    s.path(dashes(circle_pts(45, 46, 31, n=120), 5, 3), stroke="#8a7fc0", stroke_width=2)
    question(s, 45, 44, 40, "#d8ccff", "#16112c")
    return s


# ----------------------------------------------------------------------------------------------
# Boxes (eggs)


def egg_path():
    return ("M40,5 C58,5 73,33 73,56 C73,76 58,89 40,89 C22,89 7,76 7,56 C7,33 22,5 40,5Z")


def egg_poly(n=64):
    """The egg outline sampled into a clockwise polygon, for cutting shapes to it."""
    segs = [((40, 5), (58, 5), (73, 33), (73, 56)), ((73, 56), (73, 76), (58, 89), (40, 89)),
            ((40, 89), (22, 89), (7, 76), (7, 56)), ((7, 56), (7, 33), (22, 5), (40, 5))]
    pts = []
    for p0, p1, p2, p3 in segs:
        for i in range(n // 4):
            t = i / (n // 4)
            u = 1 - t
            pts.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                        u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


def egg_base(s, light, base, dark, outline):
    shadow(s, 40, 88, 28, 4, op=0.3)
    s.path(egg_path(), fill=s.rad([(0, light), (0.55, base), (1, dark)], cx=0.38, cy=0.32, r=0.8), stroke=outline,
           stroke_width=2.6)


def egg_shine(s):
    gloss(s, 27, 28, 10, 5, op=0.75, rot=-55)
    s.circle(22, 44, 2, fill="#ffffff", fill_opacity=0.6)


def draw_box_normal():
    s = Svg(80, 92)
    egg_base(s, "#fffaf0", "#f3e2bb", "#c9a66c", "#7a5a2e")
    rng = seeded("box_normal")
    shape = egg_poly()
    for i in range(22):
        x, y = rng.uniform(14, 66), rng.uniform(14, 84)
        spot = clip(blob_pts(rng, x, y, rng.uniform(1.2, 3.0), n=6, jitter=0.3), shape)
        if len(spot) > 2:
            s.path(smooth(spot), fill=("#a0763e", "#8a5f2e", "#b98a52")[i % 3], fill_opacity=0.75)
    egg_shine(s)
    return s


def coin_mark(s, x, y, r):
    s.circle(x, y, r, fill=gold_grad(s), stroke="#7a4e05", stroke_width=max(1.0, r * 0.14))
    s.circle(x, y, r * 0.72, stroke="#b07a10", stroke_width=max(0.8, r * 0.08))
    # A "C" made of an open arc.
    a1, a2 = polar(x, y, r * 0.45, -50), polar(x, y, r * 0.45, 50)
    s.path(f"M{pt(a1)} A{num(r * 0.45)} {num(r * 0.45)} 0 1 0 {pt(a2)}", stroke="#7a4e05",
           stroke_width=max(1.2, r * 0.2), stroke_linecap="round")


def draw_box_shop():
    s = Svg(80, 92)
    egg_base(s, "#d8ecff", "#4f9dff", "#1c4fae", "#102e6e")
    shape = egg_poly()
    bandp = clip(shape, [(0, 47), (80, 47), (80, 63), (0, 63)])
    s.path(poly(bandp), fill=gold_grad(s, (0, 47, 0, 63)), stroke="#7a4e05", stroke_width=1.4)
    for y in (49.5, 60.5):
        line = clip([(0, y - 0.5), (80, y - 0.5), (80, y + 0.5), (0, y + 0.5)], shape)
        s.path(poly(line), fill="#fff3b0", fill_opacity=0.8)
    coin_mark(s, 40, 55, 11)
    for x, y in ((24, 70), (56, 70), (40, 78), (30, 22), (52, 24)):
        s.circle(x, y, 1.6, fill="#ffffff", fill_opacity=0.5)
    egg_shine(s)
    return s


def draw_box_surprise():
    s = Svg(80, 92)
    egg_base(s, "#f0d8ff", "#a060f0", "#4a1a9a", "#2a0c5e")
    for x, y, r in ((20, 60, 5), (60, 40, 4.5), (58, 74, 4), (24, 30, 3), (45, 22, 2.6), (16, 46, 2.4), (64, 58, 2.6),
                    (36, 80, 2.6)):
        s.path(poly(star_pts(x, y, 5, r, r * 0.45)), fill="#ffe36a", stroke="#a0700a", stroke_width=0.7,
               stroke_linejoin="round")
    question(s, 40, 52, 34, "#ffffff", "#2a0c5e")
    egg_shine(s)
    return s


# ----------------------------------------------------------------------------------------------
# Board


def draw_tile(face_top, face_bottom, edge_light, edge_dark):
    s = Svg(100, 100)
    s.rect(2.5, 2.5, 95, 95, 14, fill=s.lin([(0, edge_light), (1, edge_dark)], 0, 0, 1, 1))
    s.rect(6.5, 6.5, 87, 87, 10, fill=s.lin([(0, face_top), (1, face_bottom)], 0, 0, 0.3, 1))
    s.rect(6.5, 6.5, 87, 87, 10, stroke="#ffffff", stroke_width=1, stroke_opacity=0.12)
    return s


def draw_tile_highlight():
    s = Svg(100, 100)
    for w, op in ((11, 0.12), (8, 0.22), (5.5, 0.45)):
        s.rect(7, 7, 86, 86, 13, stroke="#c8ff3a", stroke_width=w, stroke_opacity=op)
    s.rect(7, 7, 86, 86, 13, stroke="#d8ff4a", stroke_width=3.4)
    s.rect(7, 7, 86, 86, 13, stroke="#ffffff", stroke_width=1.1, stroke_opacity=0.85)
    for x, y in ((7, 7), (93, 7), (93, 93), (7, 93)):
        sparkle(s, x, y, 4.5, col="#f4ffc0")
    return s


def draw_tile_highlight_marked():
    """The highlight for players who cannot tell it by colour: dark and white corner brackets, a shape no
    floor has, readable on both floors and in any colour vision."""
    s = Svg(100, 100)
    brackets = []
    for cx, cy, dx, dy in ((6, 6, 1, 1), (94, 6, -1, 1), (94, 94, -1, -1), (6, 94, 1, -1)):
        brackets.append(poly([(cx, cy + dy * 30), (cx, cy), (cx + dx * 30, cy)], close=False))
    d = " ".join(brackets)
    s.path(d, stroke="#1b1433", stroke_width=11, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, stroke="#ffffff", stroke_width=5.5, stroke_linecap="round", stroke_linejoin="round")
    return s


def draw_piece_badge():
    """The disc under a piece's level number: dark enough for white digits over any piece."""
    s = Svg(64, 64)
    s.circle(32, 32, 29, fill="#1b1433", stroke="#ffffff", stroke_width=3.5)
    return s


# ----------------------------------------------------------------------------------------------
# Hints, rewards


def draw_hand():
    s = Svg(120, 120)
    ink, skin, shade = "#2b2340", "#ffffff", "#d9d4ea"
    # Drawn pointing straight up from the fingertip at the origin, then turned to point up-left.
    shapes = [
        ("rect", dict(x=-13, y=88, width=46, height=18, rx=5), "#6a8cff"),
        ("rect", dict(x=-17, y=38, width=56, height=56, rx=18), skin),
        ("rect", dict(x=-9, y=0, width=18, height=58, rx=9), skin),
        ("rect", dict(x=-28, y=52, width=26, height=16, rx=8), skin),
    ]
    s.begin(transform="translate(21,15) rotate(-42)")
    for tag, a, _ in shapes:
        s.el(tag, **a, fill=ink, stroke=ink, stroke_width=8, stroke_linejoin="round")
    for tag, a, col in shapes:
        s.el(tag, **a, fill=col)
    # Folded fingers, thumb crease, cuff stripe and a little shading.
    for x in (13, 24, 34):
        s.path(f"M{x},{num(42)} Q{x + 1},{num(52)} {x},{num(60)}", stroke=ink, stroke_width=2.6,
               stroke_linecap="round")
    s.path("M-2,60 Q-14,66 -24,60", stroke=ink, stroke_width=2.4, stroke_linecap="round")
    s.path("M-9,60 Q0,66 9,60", stroke=ink, stroke_width=2.2, stroke_linecap="round", stroke_opacity=0.6)
    s.rect(-17, 66, 56, 28, 12, fill=s.lin([(0, shade, 0), (1, shade, 0.8)]))
    s.path("M-4,8 Q0,5 4,8", stroke=shade, stroke_width=2, stroke_linecap="round")
    s.rect(-13, 93, 46, 4, fill="#ffffff", fill_opacity=0.45)
    s.end()
    return s


def draw_coin():
    s = Svg(64, 64)
    s.circle(32, 33.5, 29, fill="#7a4e05")
    s.circle(32, 31.5, 29, fill=gold_grad(s), stroke="#6a4304", stroke_width=2)
    s.circle(32, 31.5, 22.5, fill=s.lin([(0, "#e0a11b"), (1, "#ffe27a")], 0, 0, 1, 1), stroke="#9c6a0c",
             stroke_width=1.6)
    s.path(poly(star_pts(32, 32.5, 5, 15, 6.5)), fill="#b57a0e", stroke="#7a4e05", stroke_width=1.2,
           stroke_linejoin="round")
    s.path(poly(star_pts(32, 31, 5, 14, 6)), fill=s.lin([(0, "#fffbe0"), (1, "#ffd04a")]), stroke="#9c6a0c",
           stroke_width=1, stroke_linejoin="round")
    gloss(s, 22, 18, 9, 4, op=0.7, rot=-40)
    return s


NUMERALS = {
    1: "M-2,-9 L2,-12 L2,12",
    2: "M-6,-6 C-6,-13 6,-13 6,-6 C6,0 -6,4 -6,12 L7,12",
    3: "M-6,-9 C-3,-14 7,-13 6,-6 C5,-1 0,-1 -1,-1 C2,-1 7,0 7,5 C7,13 -4,14 -7,9",
}


def draw_medal(rank):
    s = Svg(96, 96)
    metal = {1: ("#ffd7b0", "#cd7f32", "#7a4416", "#4a2408"),
             2: ("#ffffff", "#c0c8d4", "#7a8494", "#3a4250"),
             3: ("#fff6c2", "#ffcc33", "#b8860b", "#5a3a05")}[rank]
    ribbon = {1: ("#e04a4a", "#a02020"), 2: ("#4a8ae0", "#20509a"), 3: ("#9a4ae0", "#5a2099")}[rank]
    light, base, dark, ink = metal
    for side in (-1, 1):
        x0 = 48 + side * 4
        pts = [(x0 + side * 2, 2), (x0 + side * 24, 2), (x0 + side * 8, 50), (x0 - side * 12, 44)]
        s.path(poly(pts), fill=ribbon[0] if side < 0 else ribbon[1], stroke="#2a1830", stroke_width=1.6,
               stroke_linejoin="round")
        s.path(poly([(x0 + side * 12, 2), (x0 + side * 1, 46)], close=False), stroke="#ffffff", stroke_width=2.2,
               stroke_opacity=0.55)
    s.circle(48, 62, 29, fill=ink)
    s.circle(48, 61, 28, fill=s.lin([(0, light), (0.5, base), (1, dark)], 0, 0, 1, 1), stroke=ink, stroke_width=2)
    # Scalloped inner edge and a raised centre.
    s.path(poly(star_pts(48, 61, 20, 23, 21)), fill=s.lin([(0, dark), (1, light)], 0, 0, 1, 1))
    s.circle(48, 61, 19.5, fill=s.rad([(0, light), (0.7, base), (1, dark)], cx=0.4, cy=0.35, r=0.7))
    s.begin(transform="translate(48,61) scale(1.05)")
    s.path(NUMERALS[rank], stroke=light, stroke_width=5.5, stroke_linecap="round", stroke_linejoin="round",
           transform="translate(0.8,0.8)")
    s.path(NUMERALS[rank], stroke=ink, stroke_width=4.2, stroke_linecap="round", stroke_linejoin="round")
    s.end()
    gloss(s, 38, 48, 9, 4, op=0.7, rot=-40)
    return s


def draw_star(on):
    s = Svg(64, 64)
    pts = star_pts(32, 34, 5, 29, 12.5)
    if on:
        s.path(poly(star_pts(32, 36, 5, 29, 12.5)), fill="#8a5a05", stroke="#8a5a05", stroke_width=3,
               stroke_linejoin="round")
        s.path(poly(pts), fill=s.lin([(0, "#fff6b0"), (0.5, "#ffd030"), (1, "#f09a10")], 0, 0, 0.4, 1),
               stroke="#9a6205", stroke_width=2.4, stroke_linejoin="round")
        s.path(poly(star_pts(32, 34, 5, 16, 7)), fill="#ffffff", fill_opacity=0.25)
        gloss(s, 24, 24, 7, 3.5, op=0.8, rot=-35)
    else:
        s.path(poly(pts), fill="#5a5470", fill_opacity=0.55, stroke="#a8a2bc", stroke_width=2.8,
               stroke_linejoin="round")
        s.path(poly(star_pts(32, 34, 5, 22, 9.5)), stroke="#3a3450", stroke_width=1.2, stroke_opacity=0.6,
               stroke_linejoin="round")
    return s


# ----------------------------------------------------------------------------------------------
# UI chrome: the frames that the scene multiplies its tint into. By default they are drawn in white and
# greys, so that the tint gives them their colour: white shows the tint itself, a grey a darker shade of it.
# Only the lines and shades that should stay dark under any tint are dark greys. The coloured palette is
# the look for a renderer that draws them untinted.


def palette(coloured):
    if coloured:
        return dict(
            panel=dict(top="#4c3aa8", bottom="#231a5c", rim="#b49cff", edge="#140e38", groove="#ffffff",
                       groove_op=0.16, gloss=0.14),
            header=dict(top="#140f33", bottom="#140f33", op=0.72, rim="#ffffff", rim_op=0.14, gloss=0.1),
            badge=dict(top="#7a5cff", bottom="#3a248f", rim_light="#ffe27a", rim_dark="#a0700a", gloss=0.22),
            marker=dict(light="#ff5a5a", dark="#c01a2a", ring="#ffffff", mark="#ffffff"),
            box_slot=dict(top="#1a1248", bottom="#3a2c86", border="#9d86e6"),
            button=dict(top="#ffc04a", bottom="#ff8a10", edge="#a04a00"),
            banner=dict(top="#ff7aa0", bottom="#c0245a", tail="#c0245a", fold="#7a0f38", outline="#560a27",
                        stitch="#ffd34d", stitch_light=None, gloss=0.16),
            close=dict(ring_light="#ff9aa8", ring_dark="#a01a30", top="#ff6a78", bottom="#c8203a", outline="#5a0a18",
                       cross="#ffffff", cross_edge="#5a0a18"),
            slot=dict(top="#4a3a9c", bottom="#2e2470", lip="#140e38", gloss=0.22),
            ribbon=dict(top="#ff6a78", bottom="#c8203a", outline="#5a0a18", gloss=0.45),
            medal_slot=dict(ring_light="#5a4aa0", ring_dark="#1a1248", outline="#0c0824", top="#0c0824",
                            bottom="#2a2060", op=0.85),
        )
    return dict(
        panel=dict(top="#ececec", bottom="#c4c4c4", rim="#ffffff", edge="#3a3a3a", groove="#8c8c8c", groove_op=1.0,
                   gloss=0.45),
        header=dict(top="#d6d6d6", bottom="#bcbcbc", op=0.85, rim="#ffffff", rim_op=1.0, gloss=0.35),
        badge=dict(top="#c4c4c4", bottom="#707070", rim_light="#ffffff", rim_dark="#8c8c8c", gloss=0.45),
        marker=dict(light="#f4f4f4", dark="#a8a8a8", ring="#ffffff", mark="#262626"),
        box_slot=dict(top="#8c8c8c", bottom="#c0c0c0", border="#d8d8d8"),
        button=dict(top="#e6e6e6", bottom="#c2c2c2", edge="#7a7a7a"),
        banner=dict(top="#ececec", bottom="#c4c4c4", tail="#a6a6a6", fold="#5e5e5e", outline="#4a4a4a",
                    stitch="#8a8a8a", stitch_light="#ffffff", gloss=0.4),
        close=dict(ring_light="#ffffff", ring_dark="#9a9a9a", top="#ececec", bottom="#bcbcbc", outline="#3e3e3e",
                   cross="#3a3a3a", cross_edge=None),
        slot=dict(top="#e2e2e2", bottom="#cdcdcd", lip="#5a5a5a", gloss=0.5),
        ribbon=dict(top="#f2f2f2", bottom="#c0c0c0", outline="#404040", gloss=0.6),
        medal_slot=dict(ring_light="#ffffff", ring_dark="#a0a0a0", outline="#8a8a8a", top="#9a9a9a",
                        bottom="#d2d2d2", op=0.55),
    )


def draw_panel(p):
    c = p["panel"]
    s = Svg(900, 700)
    s.rect(4, 4, 892, 692, 60, fill=c["edge"])
    s.rect(10, 10, 880, 680, 54, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), stroke=c["rim"], stroke_width=10)
    s.rect(24, 24, 852, 652, 42, stroke=c["groove"], stroke_width=3, stroke_opacity=c["groove_op"])
    s.rect(30, 30, 840, 150, 36, fill=s.lin([(0, "#ffffff", c["gloss"]), (1, "#ffffff", 0)]))
    return s


def draw_header(p):
    c = p["header"]
    s = Svg(1000, 260)
    s.rect(6, 6, 988, 248, 56, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), fill_opacity=c["op"],
           stroke=c["rim"], stroke_width=4, stroke_opacity=c["rim_op"])
    s.rect(22, 18, 956, 90, 40, fill=s.lin([(0, "#ffffff", c["gloss"]), (1, "#ffffff", 0)]))
    return s


def draw_level_badge(p):
    c = p["badge"]
    s = Svg(170, 170)
    s.path(poly(star_pts(85, 87, 16, 82, 70)), fill="#000000", fill_opacity=0.3)
    s.path(poly(star_pts(85, 85, 16, 82, 70)), fill=s.lin([(0, lighten(c["rim_light"], 0.4)), (0.5, c["rim_light"]),
                                                           (1, c["rim_dark"])], 0, 0, 1, 1),
           stroke=darken(c["rim_dark"], 0.3), stroke_width=3, stroke_linejoin="round")
    s.circle(85, 85, 63, fill=darken(c["rim_dark"], 0.2))
    s.circle(85, 85, 59, fill=s.rad([(0, lighten(c["top"], 0.25)), (0.6, c["top"]), (1, c["bottom"])],
                                    cx=0.4, cy=0.35, r=0.75), stroke=lighten(c["rim_light"], 0.3), stroke_width=3)
    s.path("M40,70 A47 47 0 0 1 130,70 A60 40 0 0 0 40,70Z", fill="#ffffff", fill_opacity=c["gloss"])
    return s


def draw_marker(p):
    c = p["marker"]
    s = Svg(56, 56)
    s.circle(28, 29.5, 25, fill="#000000", fill_opacity=0.3)
    s.circle(28, 28, 24.5, fill=s.rad([(0, lighten(c["light"], 0.3)), (0.6, c["light"]), (1, c["dark"])],
                                      cx=0.4, cy=0.35, r=0.7), stroke=c["ring"], stroke_width=3.5)
    s.line((28, 14), (28, 32), c["mark"], 6.5)
    s.circle(28, 41.5, 3.6, fill=c["mark"])
    return s


def draw_box_slot(p):
    c = p["box_slot"]
    border = c["border"]
    s = Svg(300, 300)
    s.rect(6, 10, 288, 288, 58, fill="#000000", fill_opacity=0.3)
    s.rect(6, 6, 288, 288, 58, fill=s.lin([(0, lighten(border, 0.35)), (1, darken(border, 0.35))], 0, 0, 1, 1))
    s.rect(20, 20, 260, 260, 46, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), stroke=darken(border, 0.5),
           stroke_width=3)
    s.rect(20, 20, 260, 260, 46, stroke="#ffffff", stroke_width=2, stroke_opacity=0.15)
    for x, y in ((40, 40), (260, 40), (260, 260), (40, 260)):
        s.circle(x, y, 6, fill=lighten(border, 0.5), stroke=darken(border, 0.5), stroke_width=2)
    return s


def draw_button(p):
    c = p["button"]
    edge = c["edge"]
    s = Svg(400, 140)
    s.rect(6, 14, 388, 120, 54, fill=darken(edge, 0.2))
    s.rect(6, 6, 388, 118, 54, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), stroke=darken(edge, 0.2), stroke_width=5)
    s.rect(24, 14, 352, 50, 25, fill=s.lin([(0, "#ffffff", 0.6), (1, "#ffffff", 0.08)]))
    s.rect(14, 98, 372, 14, 7, fill=edge, fill_opacity=0.25)
    return s


def draw_banner(p):
    c = p["banner"]
    s = Svg(1000, 160)
    # Swallow-tailed ends sit behind the band, joined by small dark folds.
    for side in (-1, 1):
        x_out, x_in = (4, 180) if side < 0 else (996, 820)
        tail = [(x_in, 44), (x_out, 44), (x_out + side * -40, 97), (x_out, 150), (x_in, 150)]
        s.path(poly(tail), fill=c["tail"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round")
        band_end = 120 if side < 0 else 880
        s.path(poly([(band_end, 128), (x_in, 150), (x_in, 128)]), fill=c["fold"])
    s.rect(120, 10, 760, 120, 10, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), stroke=c["outline"], stroke_width=5)
    stitches = dashes([(134, 22), (866, 22), (866, 118), (134, 118)], 16, 10)
    if c["stitch_light"]:
        # Stitches pressed into the band: a dark dash over a light one, a pixel lower.
        s.path(stitches, stroke=c["stitch_light"], stroke_width=4, transform="translate(0,2)")
    s.path(stitches, stroke=c["stitch"], stroke_width=4, stroke_opacity=0.9)
    s.rect(130, 16, 740, 34, 8, fill="#ffffff", fill_opacity=c["gloss"])
    return s


def draw_close(p):
    c = p["close"]
    s = Svg(110, 110)
    s.circle(55, 58, 51, fill="#000000", fill_opacity=0.3)
    s.circle(55, 55, 50, fill=s.lin([(0, c["ring_light"]), (1, c["ring_dark"])], 0, 0, 0.7, 1), stroke=c["outline"],
             stroke_width=3)
    s.circle(55, 55, 41, fill=s.rad([(0, lighten(c["top"], 0.3)), (0.55, c["top"]), (1, c["bottom"])],
                                    cx=0.4, cy=0.32, r=0.75), stroke=darken(c["ring_dark"], 0.25), stroke_width=2)
    gloss(s, 44, 31, 20, 8, op=0.5, rot=-25)
    # The cross has the proportions of a bold "X" and sits just inside one drawn over the button, so that a
    # caption on top covers it exactly.
    cx, top, bottom, half = 55.5, 32.5, 75.5, 5
    arms = [[(cx + side * (-16 - half), top), (cx + side * (-16 + half), top), (cx + side * (16 + half), bottom),
             (cx + side * (16 - half), bottom)] for side in (-1, 1)]
    if c["cross_edge"]:
        # Both outlines first, so that neither crosses the other arm.
        for arm in arms:
            s.path(poly(arm), stroke=c["cross_edge"], stroke_width=5, stroke_linejoin="round")
    for arm in arms:
        s.path(poly(arm), fill=c["cross"])
    return s


def draw_slot(p):
    # Drawn for 192 x 202 but also stretched far wider, so its detail runs across it, not along it: a face with
    # soft corners, a lip along the bottom, shading from top to bottom and no outline down the sides.
    c = p["slot"]
    s = Svg(192, 202)
    s.rect(2, 10, 188, 190, 14, fill="#000000", fill_opacity=0.25)
    s.rect(2, 8, 188, 190, 14, fill=c["lip"])
    s.rect(2, 2, 188, 190, 14, fill=s.lin([(0, c["top"]), (0.8, c["bottom"]), (1, darken(c["bottom"], 0.08))]))
    s.rect(8, 5, 176, 50, 10, fill=s.lin([(0, "#ffffff", c["gloss"]), (1, "#ffffff", 0)]))
    s.rect(6, 6, 180, 3, 1.5, fill="#ffffff", fill_opacity=min(1.0, c["gloss"] + 0.3))
    return s


def draw_ribbon(p):
    # A small notched band for a "new" caption; the caption itself is text on top of it.
    c = p["ribbon"]
    s = Svg(66, 30)
    band = [(1.5, 3), (64.5, 3), (60.5, 15), (64.5, 27), (1.5, 27), (5.5, 15)]
    s.path(poly(band), fill="#000000", fill_opacity=0.3, transform="translate(0,1.5)")
    s.path(poly(band), fill=s.lin([(0, c["top"]), (1, c["bottom"])]), stroke=c["outline"], stroke_width=1.6,
           stroke_linejoin="round")
    s.path(poly([(4.5, 5), (61.5, 5), (60.2, 9), (5.8, 9)]), fill="#ffffff", fill_opacity=c["gloss"])
    s.path(poly([(4.6, 22.5), (61.4, 22.5), (62.8, 25), (3.2, 25)]), fill=c["outline"], fill_opacity=0.25)
    return s


def draw_medal_slot(p):
    # An empty medal where the medal will go: the medal's own outline (ribbon and disc, at the same place, so the
    # medal covers it exactly when it comes) in quiet greys, with a star pressed into its middle.
    c = p["medal_slot"]
    s = Svg(124, 124)
    s.begin(transform="translate(14,14)")
    for side in (-1, 1):
        x0 = 48 + side * 4
        pts = [(x0 + side * 2, 2), (x0 + side * 24, 2), (x0 + side * 8, 50), (x0 - side * 12, 44)]
        s.path(poly(pts), fill=c["ring_dark"] if side < 0 else c["bottom"], fill_opacity=c["op"],
               stroke=c["outline"], stroke_width=1.6, stroke_linejoin="round")
    s.circle(48, 61, 28, fill=s.lin([(0, c["ring_light"]), (1, c["ring_dark"])], 0, 0, 1, 1), stroke=c["outline"],
             stroke_width=2)
    s.path(poly(star_pts(48, 61, 20, 23, 21)), fill=c["top"], fill_opacity=c["op"])
    s.circle(48, 61, 19.5, fill=s.lin([(0, c["top"]), (1, c["bottom"])]), fill_opacity=c["op"])
    s.path(poly(star_pts(48, 62, 5, 13, 5.5)), stroke=c["outline"], stroke_width=2, stroke_linejoin="round",
           stroke_dasharray="4 3")
    s.end()
    return s


def draw_icon_halo():
    # A soft round light behind an icon button (the boost's active and inactive states are tints of it): no hard
    # edge, so the icon reads as a round button on any background.
    s = Svg(130, 130)
    s.circle(65, 65, 64, fill=s.rad([(0, "#ffffff", 0.95), (0.62, "#ffffff", 0.8), (0.86, "#ffffff", 0.35),
                                     (1, "#ffffff", 0)]))
    return s


# ----------------------------------------------------------------------------------------------
# Icons

ICON_INK = "#2a1f5c"


def draw_settings():
    s = Svg(120, 120)
    teeth = 8
    pts = []
    for i in range(teeth):
        a = 360.0 * i / teeth
        for da, r in ((-13, 40), (-9, 52), (9, 52), (13, 40)):
            pts.append(polar(60, 60, r, a + da))
        for da in (19, 25):
            pts.append(polar(60, 60, 40, a + da))
    hole = circle_pts(60, 60, 15, n=32)
    d = poly(pts) + " " + poly(hole[::-1])
    s.path(d, fill="#000000", fill_opacity=0.25, fill_rule="evenodd", transform="translate(0,3)")
    s.path(d, fill=s.lin([(0, "#ffffff"), (0.6, "#d6d0ec"), (1, "#9a92bc")], 0, 0, 1, 1), fill_rule="evenodd",
           stroke=ICON_INK, stroke_width=5, stroke_linejoin="round")
    s.circle(60, 60, 27, stroke="#9a92bc", stroke_width=3)
    return s


def draw_boost():
    s = Svg(120, 120)
    s.circle(60, 62, 54, fill="#000000", fill_opacity=0.25)
    s.circle(60, 59, 54, fill=s.rad([(0, "#ffb04a"), (0.7, "#ff6a1a"), (1, "#c03a0a")], cx=0.4, cy=0.35, r=0.7),
             stroke="#6a1a04", stroke_width=4)
    bolt = [(64, 8), (30, 62), (54, 62), (44, 108), (84, 46), (60, 46), (72, 8)]
    s.path(poly(bolt), fill="#6a1a04", stroke="#6a1a04", stroke_width=9, stroke_linejoin="round")
    s.path(poly(bolt), fill=s.lin([(0, "#fffbd0"), (1, "#ffd020")]), stroke="#fff6c0", stroke_width=1.5,
           stroke_linejoin="round")
    # "x2" badge in the corner.
    s.circle(90, 88, 23, fill="#ffffff", stroke="#6a1a04", stroke_width=4)
    s.line((76, 81), (86, 95), "#e0401a", 5)
    s.line((86, 81), (76, 95), "#e0401a", 5)
    s.path("M90,84 C90,77 102,77 102,84 C102,89 91,92 90,97 L103,97", stroke="#e0401a", stroke_width=4.5,
           stroke_linecap="round", stroke_linejoin="round")
    return s


def draw_trophy():
    s = Svg(200, 200)
    gold = s.lin([(0, "#fff6c2"), (0.4, "#ffd040"), (1, "#c07a0a")], 0, 0, 1, 1)
    ink = "#5a3a05"
    s.ellipse(100, 188, 62, 8, fill="#000000", fill_opacity=0.25)
    for side in (-1, 1):
        s.path(f"M{100 + side * 50},48 C{100 + side * 92},48 {100 + side * 86},108 {100 + side * 40},112",
               stroke=ink, stroke_width=17, stroke_linecap="round")
        s.path(f"M{100 + side * 50},48 C{100 + side * 92},48 {100 + side * 86},108 {100 + side * 40},112",
               stroke="#ffc830", stroke_width=9, stroke_linecap="round")
    s.rect(52, 158, 96, 26, 6, fill="#7a3fb0", stroke=ink, stroke_width=4)
    s.rect(64, 162, 72, 8, 3, fill="#ffffff", fill_opacity=0.3)
    s.path("M86,118 L114,118 L120,160 L80,160Z", fill=gold, stroke=ink, stroke_width=4, stroke_linejoin="round")
    s.path("M46,22 L154,22 C154,92 132,124 100,124 C68,124 46,92 46,22Z", fill=gold, stroke=ink, stroke_width=5,
           stroke_linejoin="round")
    s.ellipse(100, 22, 54, 8, fill="#ffe88a", stroke=ink, stroke_width=4)
    s.path(poly(star_pts(100, 70, 5, 26, 11)), fill="#fff8d8", stroke="#c07a0a", stroke_width=3,
           stroke_linejoin="round")
    s.path("M62,34 C62,70 72,92 86,104", stroke="#ffffff", stroke_width=7, stroke_linecap="round",
           stroke_opacity=0.55)
    return s


def draw_shop():
    s = Svg(200, 200)
    ink = "#3a1240"
    s.ellipse(96, 186, 66, 8, fill="#000000", fill_opacity=0.25)
    s.path("M66,70 C66,20 126,20 126,70", stroke=ink, stroke_width=15, stroke_linecap="round")
    s.path("M66,70 C66,20 126,20 126,70", stroke="#ffd6ea", stroke_width=7, stroke_linecap="round")
    s.path("M34,62 L158,62 L170,180 L22,180Z", fill=s.lin([(0, "#ff7ab8"), (1, "#d02a78")], 0, 0, 0.6, 1),
           stroke=ink, stroke_width=6, stroke_linejoin="round")
    s.path("M34,62 L158,62 L160,82 L32,82Z", fill="#ffffff", fill_opacity=0.22)
    for x in (66, 126):
        s.circle(x, 74, 6, fill=ink)
    s.path("M42,72 L34,170", stroke="#ffffff", stroke_width=6, stroke_linecap="round", stroke_opacity=0.4)
    s.circle(142, 146, 43, fill=ink)
    coin_mark(s, 142, 144, 38)
    gloss(s, 128, 126, 14, 6, op=0.7, rot=-40)
    return s


def draw_remove():
    s = Svg(220, 220)
    ink = "#2a2440"
    metal = s.lin([(0, "#f4f4fa"), (0.5, "#d8d8e4"), (1, "#a0a0b4")], 0, 0, 1, 0)
    s.ellipse(110, 204, 66, 8, fill="#000000", fill_opacity=0.25)
    s.path("M50,66 L170,66 L158,196 L62,196Z", fill=metal, stroke=ink, stroke_width=7, stroke_linejoin="round")
    for x in (84, 110, 136):
        s.path(f"M{x},84 L{x + (x - 110) * 0.08},178", stroke=ink, stroke_width=7, stroke_linecap="round",
               stroke_opacity=0.75)
    s.path("M62,76 L72,188", stroke="#ffffff", stroke_width=6, stroke_linecap="round", stroke_opacity=0.6)
    s.rect(86, 18, 48, 26, 10, stroke=ink, stroke_width=8)
    s.rect(86, 18, 48, 26, 10, stroke="#d8d8e4", stroke_width=3)
    s.rect(34, 38, 152, 26, 10, fill=metal, stroke=ink, stroke_width=7)
    s.rect(44, 43, 132, 6, 3, fill="#ffffff", fill_opacity=0.7)
    return s


def speaker(s):
    s.path("M18,46 L38,46 L62,24 L62,96 L38,74 L18,74Z", fill=s.lin([(0, "#ffffff"), (1, "#cfc8ea")]),
           stroke=ICON_INK, stroke_width=6, stroke_linejoin="round")


def note(s):
    ink = ICON_INK
    for stroke, w in ((ink, 12), ("#ffffff", 5.5)):
        s.path("M44,86 L44,28 L96,18 L96,76", stroke=stroke, stroke_width=w, stroke_linejoin="round",
               stroke_linecap="round")
    s.path("M44,28 L96,18 L96,32 L44,42Z", fill="#ffffff", stroke=ink, stroke_width=4.5, stroke_linejoin="round")
    for x, y in ((34, 88), (86, 78)):
        s.ellipse(x, y, 14, 10.5, fill="#ffffff", stroke=ink, stroke_width=5.5, transform=f"rotate(-22 {x} {y})")


def cross(s):
    s.line((18, 102), (102, 18), ICON_INK, 17)
    s.line((18, 102), (102, 18), "#ff4a4a", 8)


def draw_sound(on):
    s = Svg(120, 120)
    speaker(s)
    if on:
        for r, w in ((18, 7), (32, 7)):
            a1, a2 = polar(62, 60, r, -45), polar(62, 60, r, 45)
            d = f"M{pt(a1)} A{r} {r} 0 0 1 {pt(a2)}"
            s.path(d, stroke=ICON_INK, stroke_width=w + 5, stroke_linecap="round")
            s.path(d, stroke="#ffffff", stroke_width=w, stroke_linecap="round")
    else:
        cross(s)
    return s


def draw_music(on):
    s = Svg(120, 120)
    note(s)
    if not on:
        cross(s)
    return s


def draw_promo_placeholder():
    """The cross-promotion card while its picture has not come: a framed landscape, quiet enough to tint."""
    s = Svg(400, 240)
    s.rect(0, 0, 400, 240, rx=24, fill=s.lin([(0, "#5a4aa8"), (1, "#3a2e7c")]))
    s.rect(10, 10, 380, 220, rx=18, stroke="#8c7ed8", stroke_width=4, stroke_dasharray="18 12")
    s.circle(270, 90, 26, fill="#f6d36a", fill_opacity=0.85)
    s.path(poly([(60, 190), (140, 100), (200, 160), (240, 125), (340, 190)]), fill="#8c7ed8", fill_opacity=0.9)
    s.path(poly([(120, 190), (200, 130), (280, 190)]), fill="#6f60c4")
    return s


def draw_promo_skygarden():
    """The built-in promotion's picture (Sky Garden Merge), shipped so that no download is needed for it."""
    s = Svg(400, 240)
    s.rect(0, 0, 400, 240, rx=24, fill=s.lin([(0, "#5ab8ff"), (0.65, "#bfe6ff"), (1, "#ffe6c8")]))
    glow(s, 318, 58, 58, "#fff4b0", op=0.8)
    s.circle(318, 58, 26, fill=s.rad([(0, "#fffbe0"), (1, "#ffd24a")]))
    for cx, cy, k in ((70, 52, 1.0), (190, 34, 0.7), (356, 130, 0.8)):
        for dx, dy, r in ((-22, 6, 16), (0, 0, 22), (24, 5, 17), (8, 10, 16)):
            s.circle(cx + dx * k, cy + dy * k, r * k, fill="#ffffff", fill_opacity=0.92)
    # The floating island: rock underneath, a lawn on top, a tree and flowers.
    rock = [(92, 150), (308, 150), (280, 176), (246, 196), (206, 220), (176, 204), (138, 182)]
    s.path(smooth(rock), fill=s.lin([(0, "#9a7a5a"), (1, "#5a4030")]), stroke="#3a2818", stroke_width=3)
    s.path(poly([(150, 176), (176, 200), (200, 186)], close=False), stroke="#3a2818", stroke_width=2.5,
           stroke_opacity=0.5)
    s.ellipse(200, 148, 112, 20, fill=s.lin([(0, "#8ee05a"), (1, "#46a83a")]), stroke="#2a6a24", stroke_width=3)
    s.ellipse(188, 142, 70, 7, fill="#ffffff", fill_opacity=0.25)
    s.rect(232, 100, 12, 46, rx=4, fill="#7a5030", stroke="#3a2818", stroke_width=2.5)
    for dx, dy, r in ((-18, -2, 22), (16, -4, 22), (0, -22, 26)):
        s.circle(238 + dx, 94 + dy, r, fill=s.rad([(0, "#9af070"), (1, "#3a9a34")], cx=0.4, cy=0.35),
                 stroke="#2a6a24", stroke_width=2.5)
    for x, col in ((128, "#ff6a8a"), (150, "#ffd040"), (172, "#b47aff"), (196, "#ff8a3a"), (278, "#ff6a8a")):
        s.line((x, 146), (x, 134), "#2a6a24", 3)
        s.path(poly(star_pts(x, 130, 5, 8, 3.6)), fill=col, stroke="#ffffff", stroke_width=1.5,
               stroke_linejoin="round")
        s.circle(x, 130, 2.4, fill="#fff6c0")
    sparkle(s, 112, 104, 9)
    sparkle(s, 300, 116, 7)
    s.rect(2, 2, 396, 236, rx=22, stroke="#ffffff", stroke_width=4, stroke_opacity=0.6)
    return s


def draw_switch(on):
    # The settings' on/off switch: one pair of pictures for every switch, so it reads the same everywhere.
    s = Svg(200, 100)
    track = "#46c85a" if on else "#8a86a0"
    s.rect(6, 10, 188, 80, rx=40, fill=darken(track, 0.35))
    s.rect(10, 14, 180, 72, rx=36, fill=s.lin([(0, lighten(track, 0.2)), (1, track)]))
    knob_x = 150 if on else 50
    s.circle(knob_x, 52, 34, fill="#000000", fill_opacity=0.25)
    s.circle(knob_x, 50, 32, fill=s.lin([(0, "#ffffff"), (1, "#dcd8ee")]), stroke=ICON_INK, stroke_width=4)
    if on:
        s.path(poly([(38, 52), (52, 66), (76, 36)], close=False), stroke="#ffffff", stroke_width=10,
               stroke_linecap="round", stroke_linejoin="round")
    else:
        s.line((128, 36), (156, 64), "#ffffff", 10, stroke_linecap="round")
        s.line((156, 36), (128, 64), "#ffffff", 10, stroke_linecap="round")
    return s


def draw_light_rays():
    s = Svg(760, 760)
    g = s.rad([(0, "#fffbe8", 0.95), (0.25, "#fff2a8", 0.75), (0.7, "#fff2a8", 0.2), (1, "#fff2a8", 0)],
              380, 380, 380, user=True)
    n = 16
    for i in range(n):
        a = 360.0 * i / n
        p1, p2 = polar(380, 380, 378, a - 360 / n / 4), polar(380, 380, 378, a + 360 / n / 4)
        s.path(poly([(380, 380), p1, p2]), fill=g)
    s.circle(380, 380, 200, fill=s.rad([(0, "#ffffff", 0.7), (1, "#fff2a8", 0)]))
    return s


def draw_roulette():
    s = Svg(600, 600)
    cols = ["#ff4a5a", "#ffa030", "#ffe040", "#5ad05a", "#30c8d0", "#4a7aff", "#9a5aff", "#ff5ab8"]
    s.circle(300, 306, 292, fill="#000000", fill_opacity=0.3)
    s.circle(300, 300, 290, fill=gold_grad(s), stroke="#5a3a05", stroke_width=6)
    s.circle(300, 300, 252, fill="#5a3a05")
    for i, col in enumerate(cols):
        a1, a2 = -90 - 22.5 + 45 * i, -90 + 22.5 + 45 * i
        p1, p2 = polar(300, 300, 248, a1), polar(300, 300, 248, a2)
        g = s.rad([(0, lighten(col, 0.5)), (0.7, col), (1, darken(col, 0.25))], 300, 300, 248, user=True)
        s.path(f"M300,300 L{pt(p1)} A248 248 0 0 1 {pt(p2)}Z", fill=g, stroke="#ffffff", stroke_width=4,
               stroke_linejoin="round")
        cx, cy = polar(300, 300, 175, -90 + 45 * i)
        s.path(poly(star_pts(cx, cy, 5, 26, 11, rot=-90 + 45 * i)), fill="#ffffff", fill_opacity=0.85,
               stroke=darken(col, 0.4), stroke_width=3, stroke_linejoin="round")
    for i in range(16):
        x, y = polar(300, 300, 271, -90 + 22.5 * i + 11.25)
        s.circle(x, y, 9, fill=s.rad([(0, "#ffffff"), (1, "#ffe880" if i % 2 else "#ffb040")]), stroke="#5a3a05",
                 stroke_width=2)
    s.circle(300, 300, 58, fill=gold_grad(s), stroke="#5a3a05", stroke_width=5)
    s.circle(300, 300, 36, fill=s.rad([(0, "#b08aff"), (1, "#4a2aa0")], cx=0.4, cy=0.35), stroke="#fff2b0",
             stroke_width=3)
    gloss(s, 290, 288, 14, 7, op=0.7)
    # The notch at the top that the pointer falls into.
    s.path("M270,4 L330,4 L300,56Z", fill="#e0203a", stroke="#ffffff", stroke_width=5, stroke_linejoin="round")
    s.path("M282,10 L300,10 L296,30Z", fill="#ffffff", fill_opacity=0.45)
    return s


def draw_app_icon():
    s = Svg(256, 256)
    s.rect(0, 0, 256, 256, 56, fill=s.lin([(0, "#8a5cff"), (1, "#241468")], 0, 0, 0.6, 1))
    s.rect(0, 0, 256, 256, 56, fill=s.rad([(0, "#ffe0ff", 0.55), (0.5, "#c08aff", 0.2), (1, "#c08aff", 0)]))
    rng = seeded("app_icon")
    for i in range(22):
        x, y = rng.uniform(18, 238), rng.uniform(18, 238)
        s.circle(x, y, rng.uniform(0.8, 2.2), fill="#ffffff", fill_opacity=rng.uniform(0.4, 0.9))
    rays = s.rad([(0, "#ffffff", 0.55), (1, "#ffffff", 0)], 128, 128, 128, user=True)
    for i in range(12):
        p1, p2 = polar(128, 128, 128, 30 * i - 6), polar(128, 128, 128, 30 * i + 6)
        s.path(poly([(128, 128), p1, p2]), fill=rays)
    glow(s, 128, 128, 110, "#b0f4ff", op=0.6)
    # A golden orbit behind and in front of a glowing gem.
    s.begin(transform="translate(128,134) rotate(-18)")
    orbit = gold_grad(s, (-100, 0, 100, 0))
    s.path("M-100,0 A100 30 0 0 1 100,0", stroke="#5a3a05", stroke_width=13)
    s.path("M-100,0 A100 30 0 0 1 100,0", stroke=orbit, stroke_width=8)
    s.end()
    glow(s, 128, 128, 92, "#9ff0ff", op=0.7)
    s.begin(transform="translate(128,128) scale(2.4) translate(-45,-49)")
    outline = [(11, 38), (30, 22), (60, 22), (79, 38), (45, 78)]
    s.path(poly(outline), fill="#3aa0d8")
    tops = [(30 + 10 * i, 22) for i in range(4)]
    girdle = [(11 + 17 * i, 38) for i in range(5)]
    crown = [girdle[0], tops[0], girdle[1], tops[1], girdle[2], tops[2], girdle[3], tops[3], girdle[4]]
    shades = ["#c8f6ff", "#ffffff", "#8ee4ff", "#e0fbff", "#6ad0f5", "#b8f0ff", "#48b8e8"]
    for i in range(7):
        s.path(poly(crown[i:i + 3]), fill=shades[i])
    pav = ["#a8ecff", "#5ac4ee", "#d0f6ff", "#3aa8e0", "#7ad8f8", "#2a8ed0"]
    for i in range(4):
        s.path(poly([girdle[i], girdle[i + 1], (45, 78)]), fill=pav[(i * 2) % 6])
        s.path(poly([girdle[i], ((girdle[i][0] + girdle[i + 1][0]) / 2, 55), (45, 78)]), fill=pav[(i * 2 + 1) % 6])
    s.path(poly(outline), stroke="#123a6a", stroke_width=2.4, stroke_linejoin="round")
    s.end()
    s.begin(transform="translate(128,134) rotate(-18)")
    s.path("M100,0 A100 30 0 0 1 -100,0", stroke="#5a3a05", stroke_width=13)
    s.path("M100,0 A100 30 0 0 1 -100,0", stroke=orbit, stroke_width=8)
    s.end()
    sparkle(s, 92, 86, 16)
    sparkle(s, 196, 70, 10)
    sparkle(s, 64, 196, 8)
    return s


# ----------------------------------------------------------------------------------------------


def sprites(coloured):
    p = palette(coloured)
    out = {f"piece_{lv:02d}": (lambda lv=lv: draw_piece(lv)) for lv in range(1, 40)}
    out.update({
        "piece_unknown": draw_unknown,
        "box_normal": draw_box_normal,
        "box_shop": draw_box_shop,
        "box_surprise": draw_box_surprise,
        "tile_a": lambda: draw_tile("#ae98f4", "#977fe6", "#d8ccff", "#6650b8"),
        "tile_b": lambda: draw_tile("#7660cc", "#624cb8", "#a290ec", "#3a2884"),
        "tile_highlight": draw_tile_highlight,
        "tile_highlight_marked": draw_tile_highlight_marked,
        "piece_badge": draw_piece_badge,
        "hand": draw_hand,
        "coin": draw_coin,
        "medal_1": lambda: draw_medal(1),
        "medal_2": lambda: draw_medal(2),
        "medal_3": lambda: draw_medal(3),
        "star_on": lambda: draw_star(True),
        "star_off": lambda: draw_star(False),
        "ui_panel": lambda: draw_panel(p),
        "ui_header": lambda: draw_header(p),
        "ui_level_badge": lambda: draw_level_badge(p),
        "ui_marker": lambda: draw_marker(p),
        "ui_box_slot": lambda: draw_box_slot(p),
        "ui_button": lambda: draw_button(p),
        "ui_banner": lambda: draw_banner(p),
        "ui_slot": lambda: draw_slot(p),
        "ui_ribbon": lambda: draw_ribbon(p),
        "ui_medal_slot": lambda: draw_medal_slot(p),
        "ui_icon_halo": draw_icon_halo,
        "icon_close": lambda: draw_close(p),
        "icon_settings": draw_settings,
        "icon_boost": draw_boost,
        "icon_achievements": draw_trophy,
        "icon_shop": draw_shop,
        "icon_remove": draw_remove,
        "light_rays": draw_light_rays,
        "roulette": draw_roulette,
        "promo_placeholder": draw_promo_placeholder,
        "promo_skygarden": draw_promo_skygarden,
        "icon_sound_on": lambda: draw_sound(True),
        "icon_sound_off": lambda: draw_sound(False),
        "icon_music_on": lambda: draw_music(True),
        "icon_music_off": lambda: draw_music(False),
        "ui_switch_on": lambda: draw_switch(True),
        "ui_switch_off": lambda: draw_switch(False),
        "app_icon": draw_app_icon,
    })
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "Sprites"))
    ap.add_argument("--coloured", action="store_true", help="the UI chrome in colour instead of tintable greys")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    count = 0
    for name, draw in sprites(args.coloured).items():
        svg = draw()
        text = svg.text()
        # A malformed file would only show up as a missing picture in the player: fail here instead.
        root = ET.fromstring(text)
        if root.get("viewBox") != f"0 0 {svg.w} {svg.h}":
            sys.exit(f"{name}: wrong viewBox")
        with open(os.path.join(args.out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        count += 1
    print(f"wrote {count} sprites to {os.path.relpath(args.out)}")


if __name__ == "__main__":
    main()
