#!/usr/bin/env python3
"""Draws content/city.json from above as SVG, optionally with one level's markers.

    python3 content/tools/map_svg.py > city.svg
    python3 content/tools/map_svg.py --level career 3 > career4.svg

North (+Z) is up, east (+X) to the right. Spawn: blue arrow; pickup: green; drop-off: red;
passenger: purple dot; checkpoints: orange bars; arrows: small yellow arrows; water triggers:
dashed outlines; traffic loops: thin dark lines; pedestrian loops: thin light lines.
"""

import argparse
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def rgb(c):
    return "rgb({},{},{})".format(*(int(255 * v) for v in c))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.join(HERE, ".."))
    ap.add_argument("--level", nargs=2, metavar=("MODE", "INDEX"))
    ap.add_argument("--scale", type=float, default=1.2, help="pixels per metre")
    args = ap.parse_args()
    city = json.load(open(os.path.join(args.content, "city.json")))
    s = args.scale
    (x0, z0), (x1, z1) = city["bounds"]["min"], city["bounds"]["max"]
    w, h = (x1 - x0) * s, (z1 - z0) * s

    def P(x, z):
        return (x - x0) * s, (z1 - z) * s

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h:.0f}">',
           f'<rect width="{w:.0f}" height="{h:.0f}" fill="#5b6b57"/>']

    def rect(b, fill, extra=""):
        cx, _, cz = b["center"]
        sx, _, sz = b["size"]
        px, pz = P(cx - sx / 2, cz + sz / 2)
        out.append(f'<rect x="{px:.1f}" y="{pz:.1f}" width="{sx * s:.1f}" height="{sz * s:.1f}" '
                   f'fill="{fill}" {extra}/>')

    for b in city["water"]:
        rect(b, rgb(b["color"]))
    for b in city["blocks"]:
        rect(b, rgb(b["color"]))
    for p in city["parks"]:
        rect(p, rgb(p["color"]))
        for t in p["trees"]:
            tx, tz = P(t[0], t[2])
            out.append(f'<circle cx="{tx:.1f}" cy="{tz:.1f}" r="{2.5 * s:.1f}" fill="#2e5a2a"/>')
    nodes = {n["id"]: (n["x"], n["z"]) for n in city["roads"]["nodes"]}
    for e in city["roads"]["edges"]:
        (ax, az), (bx, bz) = nodes[e["a"]], nodes[e["b"]]
        pa, pb = P(ax, az), P(bx, bz)
        out.append(f'<line x1="{pa[0]:.1f}" y1="{pa[1]:.1f}" x2="{pb[0]:.1f}" y2="{pb[1]:.1f}" '
                   f'stroke="#333" stroke-width="{e["width"] * s:.1f}" stroke-linecap="square"/>')
    for br in city["bridges"]:
        rect(br["deck"], rgb(br["deck"]["color"]), 'fill-opacity="0.85"')
        for r in br["rails"]:
            rect(r, rgb(r["color"]))
    for b in city["buildings"]:
        rect(b, rgb(b["color"]), 'stroke="#222" stroke-width="0.5"')
    for loops, colour in ((city["traffic"], "#111"), (city["pedestrians"], "#eee")):
        for loop in loops:
            pts = " ".join("{:.1f},{:.1f}".format(*P(p[0], p[2])) for p in loop["points"])
            out.append(f'<polygon points="{pts}" fill="none" stroke="{colour}" stroke-width="0.8"/>')

    def arrow(pose, colour, size):
        x, _, z = pose["pos"]
        yaw = math.radians(pose["yaw"])
        dx, dz = math.sin(yaw), math.cos(yaw)
        rx, rz = dz, -dx
        tip = P(x + dx * size, z + dz * size)
        l = P(x - dx * size * 0.6 + rx * size * 0.6, z - dz * size * 0.6 + rz * size * 0.6)
        r = P(x - dx * size * 0.6 - rx * size * 0.6, z - dz * size * 0.6 - rz * size * 0.6)
        out.append(f'<polygon points="{tip[0]:.1f},{tip[1]:.1f} {l[0]:.1f},{l[1]:.1f} {r[0]:.1f},{r[1]:.1f}" '
                   f'fill="{colour}" stroke="#000" stroke-width="0.5"/>')

    if args.level:
        levels = json.load(open(os.path.join(args.content, "levels.json")))
        lvl = levels[args.level[0]][int(args.level[1])]
        for wt in lvl["water"]:
            rect(wt, "none", 'stroke="#fff" stroke-dasharray="4 3" stroke-width="1"')
        arrow(lvl["spawn"], "#3af", 8)
        for key, colour in (("pickup", "#3c3"), ("dropoff", "#e33")):
            if key in lvl:
                z = lvl[key]
                arrow(z, colour, 7)
        if "passenger" in lvl:
            px, pz = P(lvl["passenger"]["pos"][0], lvl["passenger"]["pos"][2])
            out.append(f'<circle cx="{px:.1f}" cy="{pz:.1f}" r="4" fill="#a3f"/>')
        for cp in lvl["checkpoints"]:
            arrow(cp, "#f90", 5)
            arrow(cp["respawn"], "#fc6", 3)
        for a in lvl["arrows"]:
            arrow(a, "#ff0", 3)
    out.append("</svg>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
