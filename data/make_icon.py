#!/usr/bin/env python3
"""Draws taxigame.png, the game's 256 x 256 launcher icon: a yellow cab with its roof sign on a
dark-blue disc. Plain Python (no imaging library): shapes are tested per sample, 4 x 4 samples a
pixel, and written with zlib as an RGBA PNG.

    python3 data/make_icon.py data/taxigame.png
"""
import struct
import sys
import zlib

SIZE = 256
SS = 4  # samples per pixel side


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        n, hit = len(points), False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


# Back to front: (shape, RGBA).
SHAPES = [
    (circle(128, 128, 124), (24, 38, 74, 255)),
    (circle(128, 128, 116), (32, 52, 100, 255)),
    (rounded_rect(40, 188, 216, 196, 4), (16, 24, 48, 255)),  # the road under the cab
    (polygon([(78, 120), (98, 86), (162, 86), (184, 120)]), (250, 196, 20, 255)),  # cabin
    (polygon([(90, 118), (104, 94), (126, 94), (126, 118)]), (150, 205, 235, 255)),  # windows
    (polygon([(134, 118), (134, 94), (156, 94), (172, 118)]), (150, 205, 235, 255)),
    (rounded_rect(40, 116, 216, 170, 16), (250, 196, 20, 255)),  # body
    (rounded_rect(40, 140, 216, 150, 2), (30, 30, 30, 255)),  # checker band
    (rounded_rect(104, 64, 154, 86, 5), (255, 250, 235, 255)),  # roof sign
    (rounded_rect(110, 70, 148, 80, 2), (40, 40, 40, 255)),
    (rounded_rect(204, 124, 216, 136, 3), (255, 250, 200, 255)),  # headlight
    (rounded_rect(40, 124, 48, 134, 3), (220, 40, 30, 255)),  # tail light
    (circle(82, 172, 20), (25, 25, 28, 255)),  # wheels
    (circle(82, 172, 9), (170, 170, 175, 255)),
    (circle(176, 172, 20), (25, 25, 28, 255)),
    (circle(176, 172, 9), (170, 170, 175, 255)),
]
# The checker band's light squares.
for i in range(11):
    if i % 2 == 0:
        SHAPES.append((rounded_rect(44 + i * 16, 141, 52 + i * 16, 149, 0), (250, 250, 250, 255)))


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    col = (0, 0, 0, 0)
                    for inside, c in SHAPES:
                        if inside(x, y):
                            col = c
                    for k in range(4):
                        acc[k] += col[k]
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                # Colour weighted by coverage, so edges do not darken.
                row += bytes([int(acc[0] / n * 255 / a) if a else 0, int(acc[1] / n * 255 / a) if a else 0,
                              int(acc[2] / n * 255 / a) if a else 0, int(a)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(data):
    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "taxigame.png"
    with open(out, "wb") as f:
        f.write(png(render()))
