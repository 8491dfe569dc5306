#!/usr/bin/env python3
"""Draws the game's launcher icon, a yellow cab with its roof sign on a dark-blue disc, as an SVG
and as PNGs at the sizes the desktop's icon theme asks for. Plain Python (no imaging library):
shapes are tested per sample, 4 x 4 samples a pixel, and written with zlib as RGBA PNGs.

    python3 data/make_icon.py data             # data/icons/hicolor/<size>/apps/taxigame.{png,svg}
    python3 data/make_icon.py --png 64 out.png # one size
"""
import os
import struct
import sys
import zlib

DESIGN = 256  # the shapes' own coordinate space
SS = 4  # samples per pixel side
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# Back to front: (kind, geometry, RGBA). Geometry in DESIGN units.
SHAPES = [
    ("circle", (128, 128, 124), (24, 38, 74, 255)),
    ("circle", (128, 128, 116), (32, 52, 100, 255)),
    ("rrect", (40, 188, 216, 196, 4), (16, 24, 48, 255)),  # the road under the cab
    ("poly", ((78, 120), (98, 86), (162, 86), (184, 120)), (250, 196, 20, 255)),  # cabin
    ("poly", ((90, 118), (104, 94), (126, 94), (126, 118)), (150, 205, 235, 255)),  # windows
    ("poly", ((134, 118), (134, 94), (156, 94), (172, 118)), (150, 205, 235, 255)),
    ("rrect", (40, 116, 216, 170, 16), (250, 196, 20, 255)),  # body
    ("rrect", (40, 140, 216, 150, 2), (30, 30, 30, 255)),  # checker band
    ("rrect", (104, 64, 154, 86, 5), (255, 250, 235, 255)),  # roof sign
    ("rrect", (110, 70, 148, 80, 2), (40, 40, 40, 255)),
    ("rrect", (204, 124, 216, 136, 3), (255, 250, 200, 255)),  # headlight
    ("rrect", (40, 124, 48, 134, 3), (220, 40, 30, 255)),  # tail light
    ("circle", (82, 172, 20), (25, 25, 28, 255)),  # wheels
    ("circle", (82, 172, 9), (170, 170, 175, 255)),
    ("circle", (176, 172, 20), (25, 25, 28, 255)),
    ("circle", (176, 172, 9), (170, 170, 175, 255)),
]
# The checker band's light squares.
for i in range(0, 11, 2):
    SHAPES.append(("rrect", (44 + i * 16, 141, 52 + i * 16, 149, 0), (250, 250, 250, 255)))


def bounds(kind, g):
    if kind == "circle":
        cx, cy, r = g
        return cx - r, cy - r, cx + r, cy + r
    if kind == "rrect":
        return g[0], g[1], g[2], g[3]
    xs, ys = [p[0] for p in g], [p[1] for p in g]
    return min(xs), min(ys), max(xs), max(ys)


def inside(kind, g, x, y):
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "rrect":
        x0, y0, x1, y1, r = g
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    n, hit, j = len(g), False, len(g) - 1
    for i in range(n):
        xi, yi = g[i]
        xj, yj = g[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def render(size):
    scale = DESIGN / size
    boxed = [(k, g, c, bounds(k, g)) for k, g, c in SHAPES]
    rows = []
    for py in range(size):
        # Only the shapes that reach this row are tested.
        y_lo, y_hi = py * scale, (py + 1) * scale
        row_shapes = [s for s in boxed if s[3][1] <= y_hi and s[3][3] >= y_lo]
        row = bytearray([0])  # filter: none
        for px in range(size):
            x_lo, x_hi = px * scale, (px + 1) * scale
            shapes = [s for s in row_shapes if s[3][0] <= x_hi and s[3][2] >= x_lo]
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) * scale
                    y = (py + (sy + 0.5) / SS) * scale
                    col = (0, 0, 0, 0)
                    for kind, g, c, _ in shapes:
                        if inside(kind, g, x, y):
                            col = c
                    for k in range(4):
                        acc[k] += col[k]
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                # Colour weighted by coverage, so edges do not darken.
                row += bytes([int(acc[0] / n * 255 / a), int(acc[1] / n * 255 / a), int(acc[2] / n * 255 / a), int(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, data):
    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def svg():
    def fill(c):
        return 'fill="#%02x%02x%02x"' % c[:3]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % ((DESIGN,) * 4)]
    for kind, g, c in SHAPES:
        if kind == "circle":
            out.append('  <circle cx="%g" cy="%g" r="%g" %s/>' % (*g, fill(c)))
        elif kind == "rrect":
            x0, y0, x1, y1, r = g
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" %s/>' % (x0, y0, x1 - x0, y1 - y0, r, fill(c)))
        else:
            pts = " ".join("%g,%g" % p for p in g)
            out.append('  <polygon points="%s" %s/>' % (pts, fill(c)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--png":
        size = int(sys.argv[2])
        write(sys.argv[3], png(size, render(size)))
        sys.exit(0)
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    theme = os.path.join(root, "icons", "hicolor")
    write(os.path.join(theme, "scalable", "apps", "taxigame.svg"), svg().encode())
    for size in SIZES:
        data = png(size, render(size))
        write(os.path.join(theme, "%dx%d" % (size, size), "apps", "taxigame.png"), data)
