#!/usr/bin/env python3
"""Generates content/city.json, content/levels.json and content/cars.json.

The committed JSON is what the game reads; this script is how it was made. Run it from anywhere:

    python3 content/tools/gen_content.py            # writes the three files
    python3 content/tools/gen_content.py --report   # also prints every level's route

Conventions shared with the game (src/scenes/Content.h):
- X east, Y up, Z north, metres. Road surface at y = 0.
- yaw in degrees about +Y; 0 faces +Z, 90 faces +X. Heading (sin yaw, cos yaw) in (x, z).
- "right" of a heading is the engine's Right(): (cos yaw, -sin yaw); +X when facing +Z.
  Traffic keeps to that side (right-hand traffic).

Levels are laid out on the road graph: each job names the road segments (by grid junctions) and the
fraction along them where the spawn, pickup and drop-off sit. The script finds the route with
Dijkstra, puts each zone on the lane the taxi arrives in, and sizes the time limits from the route.
"""

import argparse
import heapq
import json
import math
import os
import random
import sys

# ---------------------------------------------------------------------------------------------
# City layout
# ---------------------------------------------------------------------------------------------

PITCH = 80.0            # metres between road centrelines
NX = 9                  # north-south roads (avenues), i = 0..8
NZ = 10                 # east-west roads (streets), j = 0..9
X0 = -320.0
Z0 = -360.0
ROAD_W = 10.0           # two lanes of 5 m
LANE = ROAD_W / 4.0     # lane centre offset from the road centreline
SIDEWALK = 3.0
KERB = 0.15
RIVER_J = 4             # the river lies between streets j = 4 and j = 5
BRIDGE_I = (1, 4, 7)    # avenues that cross it
BANK = PITCH / 2 - ROAD_W / 2 - SIDEWALK   # 32: |z| of the river banks
MARGIN = 30.0           # land beyond the outer roads
BOUND_X = -X0 + MARGIN  # 350
BOUND_Z = -Z0 + MARGIN  # 390
WATER_TOP = -1.5
BED_TOP = -6.0
DECK_THICK = 0.6
DECK_W = ROAD_W + 3.0   # carriageway plus a walkway each side
UTURN_PENALTY = 40.0    # metres a U-turn is worth when sizing routes

AVENUES = ["1st Avenue", "2nd Avenue", "3rd Avenue", "4th Avenue", "5th Avenue",
           "6th Avenue", "7th Avenue", "8th Avenue", "9th Avenue"]
STREETS = ["Ash Street", "Birch Street", "Cedar Street", "Dock Street", "South Quay",
           "North Quay", "Elm Street", "Fir Street", "Grove Street", "Hill Street"]

PARK_BLOCKS = {(2, 1), (5, 2), (0, 6), (6, 7), (3, 8), (4, 5)}


def gx(i):
    return X0 + PITCH * i


def gz(j):
    return Z0 + PITCH * j


def node_id(i, j):
    return j * NX + i


def r2(v):
    return round(v, 2)


def box(center, size, color=None):
    d = {"center": [r2(c) for c in center], "size": [r2(s) for s in size]}
    if color is not None:
        d["color"] = [round(c, 3) for c in color]
    return d


def yaw_of(dx, dz):
    y = math.degrees(math.atan2(dx, dz))
    y = round(y, 2) % 360.0
    return 0.0 if abs(y - 360.0) < 1e-9 else y


def right_of(dx, dz):
    return dz, -dx


class Graph:
    def __init__(self):
        self.nodes = {}     # id -> (x, z)
        self.edges = []     # dicts: a, b, width, name, bridge
        self.adj = {}       # id -> [(other, edge index)]

    def add_node(self, nid, x, z):
        self.nodes[nid] = (x, z)
        self.adj[nid] = []

    def add_edge(self, a, b, name, bridge=False):
        e = {"a": a, "b": b, "width": ROAD_W, "name": name}
        if bridge:
            e["bridge"] = True
        self.edges.append(e)
        k = len(self.edges) - 1
        self.adj[a].append((b, k))
        self.adj[b].append((a, k))
        return k

    def length(self, k):
        e = self.edges[k]
        (ax, az), (bx, bz) = self.nodes[e["a"]], self.nodes[e["b"]]
        return math.hypot(bx - ax, bz - az)

    def edge_between(self, a, b):
        for other, k in self.adj[a]:
            if other == b:
                return k
        raise KeyError(f"no road between nodes {a} and {b}")


def build_graph():
    g = Graph()
    for j in range(NZ):
        for i in range(NX):
            g.add_node(node_id(i, j), gx(i), gz(j))
    for j in range(NZ):
        for i in range(NX - 1):
            g.add_edge(node_id(i, j), node_id(i + 1, j), STREETS[j])
    for i in range(NX):
        for j in range(NZ - 1):
            if j == RIVER_J:
                if i in BRIDGE_I:
                    g.add_edge(node_id(i, j), node_id(i, j + 1), AVENUES[i] + " Bridge", bridge=True)
                continue
            g.add_edge(node_id(i, j), node_id(i, j + 1), AVENUES[i])
    return g


def building_color(rng):
    palette = [(0.78, 0.74, 0.68), (0.62, 0.64, 0.68), (0.72, 0.56, 0.46), (0.85, 0.82, 0.75),
               (0.52, 0.58, 0.64), (0.66, 0.52, 0.44), (0.80, 0.78, 0.84), (0.58, 0.62, 0.56)]
    base = rng.choice(palette)
    k = rng.uniform(0.9, 1.08)
    return tuple(min(1.0, c * k) for c in base)


def gen_buildings(rng, cx, cz):
    """Buildings inside one block's 64 m interior, set back 2 m from the sidewalk."""
    half = PITCH / 2 - ROAD_W / 2 - SIDEWALK - 2.0   # 30
    dist = math.hypot(cx, cz)
    tall = 45.0 * math.exp(-(dist / 260.0) ** 2)

    def height():
        return rng.uniform(8.0, 24.0) + tall * rng.uniform(0.3, 1.0)

    out = []
    layout = rng.choice(["one", "two_x", "two_z", "four", "four"])
    if layout == "one":
        sx, sz = rng.uniform(40, 2 * half), rng.uniform(40, 2 * half)
        h = height()
        out.append(box((cx, KERB + h / 2, cz), (sx, h, sz), building_color(rng)))
    elif layout in ("two_x", "two_z"):
        gap = 6.0
        w = half - gap / 2
        for s in (-1, 1):
            h = height()
            depth = rng.uniform(44, 2 * half)
            width = rng.uniform(w - 6, w)
            off = s * (gap / 2 + w / 2)
            if layout == "two_x":
                out.append(box((cx + off, KERB + h / 2, cz), (width, h, depth), building_color(rng)))
            else:
                out.append(box((cx, KERB + h / 2, cz + off), (depth, h, width), building_color(rng)))
    else:
        gap = 8.0
        w = half - gap / 2
        for sx in (-1, 1):
            for sz in (-1, 1):
                h = height()
                a, b = rng.uniform(w - 8, w), rng.uniform(w - 8, w)
                out.append(box((cx + sx * (gap / 2 + w / 2), KERB + h / 2, cz + sz * (gap / 2 + w / 2)),
                               (a, h, b), building_color(rng)))
    return out


def gen_park(rng, cx, cz):
    half = PITCH / 2 - ROAD_W / 2 - SIDEWALK   # 32
    trees = []
    for _ in range(rng.randint(10, 18)):
        trees.append([r2(cx + rng.uniform(-half + 4, half - 4)), KERB,
                      r2(cz + rng.uniform(-half + 4, half - 4))])
    return {"center": [r2(cx), r2(KERB + 0.05), r2(cz)], "size": [2 * half, 0.1, 2 * half],
            "color": [0.32, 0.58, 0.30], "trees": trees}


def lane_loop(g, corners, speed):
    """A closed traffic loop around the grid rectangle through `corners` (grid (i, j) in driving
    order), on the lane to the right of travel, with control points every <= 20 m and rounded
    corners, ready for a Catmull-Rom follower."""
    pts = []
    n = len(corners)
    for k in range(n):
        (ia, ja), (ib, jb) = corners[k], corners[(k + 1) % n]
        (ic, jc) = corners[(k + 2) % n]
        ax, az = gx(ia), gz(ja)
        bx, bz = gx(ib), gz(jb)
        cx, cz = gx(ic), gz(jc)
        l1 = math.hypot(bx - ax, bz - az)
        d1 = ((bx - ax) / l1, (bz - az) / l1)
        l2 = math.hypot(cx - bx, cz - bz)
        d2 = ((cx - bx) / l2, (cz - bz) / l2)
        r1, r2_ = right_of(*d1), right_of(*d2)
        # straight part of side a->b: from just after corner a to just before corner b
        start = 8.0
        end = l1 - 8.0
        steps = max(1, math.ceil((end - start) / 20.0))
        for s in range(steps + 1):
            t = start + (end - start) * s / steps
            pts.append((ax + d1[0] * t + r1[0] * LANE, az + d1[1] * t + r1[1] * LANE))
        # corner at b: the lane lines' intersection, approached and left through two points
        px = bx + (r1[0] + r2_[0]) * LANE
        pz = bz + (r1[1] + r2_[1]) * LANE
        pts.append((px - d1[0] * 3.0, pz - d1[1] * 3.0))
        pts.append((px + d2[0] * 3.0, pz + d2[1] * 3.0))
    return {"points": [[r2(x), 0.0, r2(z)] for x, z in pts], "speed": speed, "closed": True}


def check_loop_roads(corners):
    n = len(corners)
    for k in range(n):
        (ia, ja), (ib, jb) = corners[k], corners[(k + 1) % n]
        assert ia == ib or ja == jb, "loop sides must follow the grid"
        if ia == ib:
            lo, hi = min(ja, jb), max(ja, jb)
            if lo <= RIVER_J < hi:
                assert ia in BRIDGE_I, f"loop crosses the river off a bridge at avenue {ia}"


def sidewalk_loop(bi, bj, speed):
    """A pedestrian loop around block (bi, bj) along the middle of its sidewalk."""
    inset = ROAD_W / 2 + SIDEWALK / 2
    x0, x1 = gx(bi) + inset, gx(bi + 1) - inset
    z0, z1 = gz(bj) + inset, gz(bj + 1) - inset
    corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
    pts = []
    for k in range(4):
        (ax, az), (bx, bz) = corners[k], corners[(k + 1) % 4]
        l = math.hypot(bx - ax, bz - az)
        steps = math.ceil((l - 4.0) / 8.0)
        for s in range(steps + 1):
            t = 2.0 + (l - 4.0) * s / steps
            pts.append((ax + (bx - ax) * t / l, az + (bz - az) * t / l))
    return {"points": [[r2(x), KERB, r2(z)] for x, z in pts], "speed": speed, "closed": True}


def gen_city(g):
    rng = random.Random(7)
    city = {
        "version": 1,
        "name": "Harbour City",
        "bounds": {"min": [-BOUND_X, -BOUND_Z], "max": [BOUND_X, BOUND_Z]},
        "sidewalkWidth": SIDEWALK,
        "kerbHeight": KERB,
        "roads": {
            "nodes": [{"id": nid, "x": r2(x), "z": r2(z)} for nid, (x, z) in sorted(g.nodes.items())],
            "edges": g.edges,
        },
    }
    ground_h = -BED_TOP
    span_x = 2 * BOUND_X
    land_z = BOUND_Z - BANK
    grass = (0.36, 0.42, 0.34)
    city["ground"] = [
        box((0, -ground_h / 2, -(BANK + land_z / 2)), (span_x, ground_h, land_z), grass),
        box((0, -ground_h / 2, BANK + land_z / 2), (span_x, ground_h, land_z), grass),
        box((0, BED_TOP - 0.5, 0), (span_x, 1.0, 2 * BANK), (0.30, 0.27, 0.22)),
    ]

    blocks, buildings, parks = [], [], []
    blk = PITCH - ROAD_W
    pave = (0.62, 0.62, 0.60)
    for bj in range(NZ - 1):
        if bj == RIVER_J:
            continue
        for bi in range(NX - 1):
            cx, cz = gx(bi) + PITCH / 2, gz(bj) + PITCH / 2
            kind = "park" if (bi, bj) in PARK_BLOCKS else "buildings"
            b = box((cx, KERB / 2, cz), (blk, KERB, blk), pave)
            b["kind"] = kind
            blocks.append(b)
            if kind == "park":
                parks.append(gen_park(rng, cx, cz))
            else:
                buildings.extend(gen_buildings(rng, cx, cz))
    # The quay sidewalks along the river, broken where the bridges meet the bank.
    cuts = [gx(i) for i in BRIDGE_I]
    edges_x = [-BOUND_X] + [c for x in cuts for c in (x - ROAD_W / 2, x + ROAD_W / 2)] + [BOUND_X]
    for side in (-1, 1):
        zc = side * (BANK + SIDEWALK / 2)
        for k in range(0, len(edges_x), 2):
            xa, xb = edges_x[k], edges_x[k + 1]
            b = box(((xa + xb) / 2, KERB / 2, zc), (xb - xa, KERB, SIDEWALK), pave)
            b["kind"] = "quay"
            blocks.append(b)
    # The verge beyond the outer roads, south and north of the river.
    outer_x = -X0 + ROAD_W / 2       # 325
    outer_z = -Z0 + ROAD_W / 2       # 365
    for side in (-1, 1):
        b = box((0, KERB / 2, side * (outer_z + BOUND_Z) / 2),
                (span_x, KERB, BOUND_Z - outer_z), pave)
        b["kind"] = "verge"
        blocks.append(b)
        for zs in (-1, 1):
            za, zb = zs * (BANK + SIDEWALK), zs * outer_z
            lo, hi = min(za, zb), max(za, zb)
            b = box((side * (outer_x + (BOUND_X - outer_x) / 2), KERB / 2, (lo + hi) / 2),
                    (BOUND_X - outer_x, KERB, hi - lo), pave)
            b["kind"] = "verge"
            blocks.append(b)
    city["blocks"] = blocks
    city["buildings"] = buildings
    city["parks"] = parks
    city["water"] = [{
        "id": "river",
        "center": [0, r2((BED_TOP + WATER_TOP) / 2), 0],
        "size": [span_x, r2(WATER_TOP - BED_TOP), 2 * BANK],
        "color": [0.16, 0.36, 0.52],
    }]
    bridges = []
    for i in BRIDGE_I:
        a, b = node_id(i, RIVER_J), node_id(i, RIVER_J + 1)
        x = gx(i)
        deck_len = 2 * BANK + 2.0
        bridges.append({
            "a": a, "b": b,
            "deck": box((x, -DECK_THICK / 2, 0), (DECK_W, DECK_THICK, deck_len), (0.45, 0.45, 0.47)),
            "rails": [box((x + s * (DECK_W / 2 - 0.25), 0.5, 0), (0.5, 1.0, deck_len), (0.7, 0.7, 0.72))
                      for s in (-1, 1)],
        })
    city["bridges"] = bridges
    wall_h = 4.0 - BED_TOP - 1.0
    wall_c = (0.5, 0.5, 0.5)
    wy = (4.0 + BED_TOP - 1.0) / 2
    city["walls"] = [
        box((-BOUND_X - 0.5, wy, 0), (1.0, wall_h, 2 * BOUND_Z + 2), wall_c),
        box((BOUND_X + 0.5, wy, 0), (1.0, wall_h, 2 * BOUND_Z + 2), wall_c),
        box((0, wy, -BOUND_Z - 0.5), (2 * BOUND_X + 2, wall_h, 1.0), wall_c),
        box((0, wy, BOUND_Z + 0.5), (2 * BOUND_X + 2, wall_h, 1.0), wall_c),
    ]

    loops = [
        ([(0, 0), (8, 0), (8, 3), (0, 3)], 10.0),
        ([(0, 5), (0, 9), (8, 9), (8, 5)], 10.0),
        ([(1, 2), (4, 2), (4, 7), (1, 7)], 9.0),
        ([(4, 1), (4, 6), (7, 6), (7, 1)], 9.0),
        ([(1, 3), (7, 3), (7, 6), (1, 6)], 8.0),
        ([(2, 0), (2, 2), (5, 2), (5, 0)], 7.5),
        ([(3, 6), (6, 6), (6, 8), (3, 8)], 7.5),
        ([(0, 6), (0, 9), (2, 9), (2, 6)], 8.5),
    ]
    traffic = []
    for corners, speed in loops:
        check_loop_roads(corners)
        traffic.append(lane_loop(g, corners, speed))
    city["traffic"] = traffic

    walk_blocks = [(0, 0), (3, 1), (6, 0), (1, 2), (4, 3), (7, 2), (2, 5), (5, 6), (7, 5),
                   (1, 7), (4, 8), (6, 8), (3, 6), (0, 3)]
    city["pedestrians"] = [sidewalk_loop(bi, bj, round(rng.uniform(1.1, 1.6), 2))
                           for bi, bj in walk_blocks if (bi, bj) not in PARK_BLOCKS]
    return city


# ---------------------------------------------------------------------------------------------
# Routes
# ---------------------------------------------------------------------------------------------

class RoadPoint:
    """A point on an edge: edge index k, fraction t from node a to node b."""

    def __init__(self, g, n1, n2, t):
        self.k = g.edge_between(node_id(*n1), node_id(*n2))
        e = g.edges[self.k]
        # t is given from n1 to n2; store it from the edge's own a
        self.t = t if e["a"] == node_id(*n1) else 1.0 - t
        self.g = g

    def xz(self):
        e = self.g.edges[self.k]
        (ax, az), (bx, bz) = self.g.nodes[e["a"]], self.g.nodes[e["b"]]
        return ax + (bx - ax) * self.t, az + (bz - az) * self.t

    def dir_to(self, nid):
        """Unit heading along the edge toward node nid."""
        e = self.g.edges[self.k]
        (ax, az), (bx, bz) = self.g.nodes[e["a"]], self.g.nodes[e["b"]]
        l = math.hypot(bx - ax, bz - az)
        d = ((bx - ax) / l, (bz - az) / l)
        return d if nid == e["b"] else (-d[0], -d[1])


def route(g, start, heading_node, goal):
    """Shortest drive from `start` to `goal`. heading_node: the node the taxi faces at the start
    (None: either way, no penalty). Returns (length, node list, node the goal is approached from)."""
    e = g.edges[start.k]
    L = g.length(start.k)
    dist = {}
    prev = {}
    pq = []
    for nid, d in ((e["b"], (1 - start.t) * L), (e["a"], start.t * L)):
        if heading_node is not None and nid != heading_node:
            d += UTURN_PENALTY
        dist[nid] = d
        prev[nid] = None
        heapq.heappush(pq, (d, nid))
    while pq:
        d, u = heapq.heappop(pq)
        if d > dist[u]:
            continue
        for v, k in g.adj[u]:
            nd = d + g.length(k)
            if nd < dist.get(v, math.inf):
                dist[v] = nd
                prev[v] = u
                heapq.heappush(pq, (nd, v))
    ge = g.edges[goal.k]
    GL = g.length(goal.k)
    best = None
    for nid, extra in ((ge["a"], goal.t * GL), (ge["b"], (1 - goal.t) * GL)):
        c = dist[nid] + extra
        if best is None or c < best[0]:
            best = (c, nid)
    if start.k == goal.k:
        # the same road: straight there if it lies ahead
        ahead_b = goal.t > start.t
        facing_b = heading_node in (None, e["b"])
        if ahead_b == facing_b or heading_node is None:
            c = abs(goal.t - start.t) * L
            if c < best[0]:
                src = e["a"] if ahead_b else e["b"]
                return c, [], src
    length, via = best
    path = []
    n = via
    while n is not None:
        path.append(n)
        n = prev[n]
    path.reverse()
    return length, path, via


def polyline(g, start, nodes, goal):
    pts = [start.xz()] + [g.nodes[n] for n in nodes] + [goal.xz()]
    return pts


def lane_pose(x, z, d, offset=LANE):
    r = right_of(*d)
    return [r2(x + r[0] * offset), 0.0, r2(z + r[1] * offset)], yaw_of(*d)


# ---------------------------------------------------------------------------------------------
# Levels
# ---------------------------------------------------------------------------------------------

ZONE_SIZE = [4.5, 3.0, 9.0]          # across the lane, height, along the road
CHECKPOINT_SIZE = [ROAD_W, 4.0, 2.0]
ARROW_SIZE = [4.0, 2.5, 1.5]
PICKUP_CUTSCENE = 0.5 + 5.2          # black cover + passenger getting in, the clock still runs
CAREFUL_SPEED = 8.0                  # m/s
READING_TIME = 20.0                  # training clocks run while the instruction panel is up

TRAINING = [
    dict(spawn=((1, 1), (2, 1), 0.3), dropoff=((2, 1), (3, 1), 0.6),
         text="Welcome to taxi school! Drive ahead along Birch Street and stop in the glowing "
              "parking zone. W / Up accelerates, S / Down brakes and reverses, A D / Left Right steer."),
    dict(spawn=((1, 2), (2, 2), 0.3), dropoff=((3, 2), (3, 3), 0.6),
         text="Follow the arrows: turn left onto 4th Avenue and park in the zone. Take corners slowly."),
    dict(spawn=((4, 1), (5, 1), 0.2), pickup=((5, 2), (6, 2), 0.5), pickup_completes=True,
         text="Your first passenger is waiting on Cedar Street. Stop in the zone beside them and "
              "they will get in."),
    dict(spawn=((1, 3), (1, 4), 0.2), dropoff=((3, 4), (4, 4), 0.5), water=True,
         text="Beat the clock! Drive to the drop-off on South Quay before the time runs out. Mind "
              "the river: if you fall in, you start again at the last checkpoint."),
    dict(spawn=((0, 2), (1, 2), 0.3), pickup=((1, 2), (1, 3), 0.5), dropoff=((1, 5), (1, 6), 0.6),
         text="Final test: pick up the passenger on 2nd Avenue, cross the 2nd Avenue Bridge and drop "
              "them off on the north bank before the time runs out."),
]

CAREER = [
    (((3, 1), (4, 1), 0.5), ((4, 2), (5, 2), 0.5), ((6, 3), (7, 3), 0.5)),
    (((5, 0), (6, 0), 0.3), ((6, 1), (6, 2), 0.5), ((6, 6), (7, 6), 0.4)),
    (((1, 7), (2, 7), 0.5), ((3, 8), (4, 8), 0.5), ((5, 6), (5, 7), 0.5)),
    (((7, 8), (8, 8), 0.5), ((6, 7), (6, 8), 0.3), ((2, 2), (3, 2), 0.5)),
    (((0, 1), (0, 2), 0.5), ((2, 0), (3, 0), 0.5), ((3, 5), (3, 6), 0.5)),
    (((4, 6), (5, 6), 0.5), ((7, 5), (8, 5), 0.5), ((8, 1), (8, 2), 0.5)),
    (((2, 5), (2, 6), 0.5), ((0, 8), (0, 9), 0.5), ((5, 8), (6, 8), 0.5)),
    (((6, 2), (7, 2), 0.5), ((4, 3), (4, 4), 0.5), ((1, 8), (2, 8), 0.5)),
    (((3, 3), (4, 3), 0.5), ((0, 0), (1, 0), 0.5), ((8, 7), (8, 8), 0.5)),
    (((7, 9), (8, 9), 0.5), ((0, 6), (1, 6), 0.5), ((7, 0), (8, 0), 0.5)),
]

TIME_TRIAL = [
    (((2, 1), (3, 1), 0.5), ((3, 2), (4, 2), 0.5), ((5, 1), (5, 2), 0.5)),
    (((5, 7), (6, 7), 0.5), ((6, 8), (7, 8), 0.5), ((4, 6), (4, 7), 0.5)),
    (((1, 6), (2, 6), 0.5), ((2, 7), (2, 8), 0.5), ((4, 3), (5, 3), 0.5)),
    (((6, 2), (6, 3), 0.5), ((7, 4), (8, 4), 0.5), ((7, 6), (7, 7), 0.5)),
    (((0, 0), (0, 1), 0.5), ((1, 1), (2, 1), 0.5), ((3, 7), (4, 7), 0.5)),
    (((8, 5), (8, 6), 0.5), ((5, 9), (6, 9), 0.5), ((1, 3), (2, 3), 0.5)),
    (((3, 0), (4, 0), 0.5), ((7, 1), (7, 2), 0.5), ((2, 6), (3, 6), 0.5)),
    (((4, 8), (4, 9), 0.5), ((0, 7), (1, 7), 0.5), ((6, 0), (7, 0), 0.5)),
    (((2, 4), (3, 4), 0.5), ((8, 2), (8, 3), 0.5), ((0, 9), (1, 9), 0.5)),
    (((5, 5), (6, 5), 0.5), ((8, 0), (8, 1), 0.5), ((0, 8), (0, 9), 0.5)),
]

TRAINING_COINS = [100, 150, 200, 250, 300]
CAREER_COINS = [300 + 100 * k for k in range(10)]
TIME_TRIAL_COINS = [400 + 100 * k for k in range(10)]


def round_up(v, step):
    return float(math.ceil(v / step) * step)


def time_limit(length, has_pickup, reading):
    t = length / CAREFUL_SPEED * 1.2 + 15.0
    if has_pickup:
        t += PICKUP_CUTSCENE
    if reading:
        t += READING_TIME
    return round_up(t, 5.0)


def river_triggers():
    """The river split at the bridges, so the trigger switched off during a respawn is only the
    stretch the taxi fell into."""
    xs = [-BOUND_X] + [gx(i) for i in BRIDGE_I] + [BOUND_X]
    top = -1.0
    out = []
    for k in range(len(xs) - 1):
        xa, xb = xs[k], xs[k + 1]
        out.append(box(((xa + xb) / 2, (BED_TOP + top) / 2, 0), (xb - xa, top - BED_TOP, 2 * BANK)))
    return out


def street_of(g, k):
    return g.edges[k]["name"]


def describe(g, p):
    """'Cedar Street between 5th Avenue and 6th Avenue'-style words for a road point."""
    e = g.edges[p.k]
    na, nb = e["a"], e["b"]
    ia, ja = na % NX, na // NX
    ib, jb = nb % NX, nb // NX
    if ja == jb:
        return f"{e['name']} between {AVENUES[min(ia, ib)]} and {AVENUES[max(ia, ib)]}"
    if e.get("bridge"):
        return e["name"]
    return f"{e['name']} between {STREETS[min(ja, jb)]} and {STREETS[max(ja, jb)]}"


class Job:
    """One level's geometry worked out on the road graph."""

    def __init__(self, g, spawn, pickup=None, dropoff=None):
        self.g = g
        self.sp = RoadPoint(g, *spawn)
        self.pk = RoadPoint(g, *pickup) if pickup else None
        self.dp = RoadPoint(g, *dropoff) if dropoff else None
        first = self.pk or self.dp
        e = g.edges[self.sp.k]
        # face the spawn the way that reaches the first zone soonest
        options = []
        for nid in (e["a"], e["b"]):
            options.append((route(g, self.sp, nid, first), nid))
        (l1, nodes1, via1), face = min(options, key=lambda o: o[0][0])
        self.spawn_dir = self.sp.dir_to(face)
        self.legs = [(self.sp, nodes1, first, via1, l1)]
        self.length = l1
        if self.pk and self.dp:
            ge = g.edges[self.pk.k]
            facing = ge["b"] if via1 == ge["a"] else ge["a"]
            l2, nodes2, via2 = route(g, self.pk, facing, self.dp)
            self.legs.append((self.pk, nodes2, self.dp, via2, l2))
            self.length += l2

    def approach_dir(self, leg):
        _, _, goal, via, _ = self.legs[leg]
        e = self.g.edges[goal.k]
        other = e["b"] if via == e["a"] else e["a"]
        return goal.dir_to(other)

    def zone(self, leg, car_in, complete):
        _, _, goal, _, _ = self.legs[leg]
        d = self.approach_dir(leg)
        x, z = goal.xz()
        pos, yaw = lane_pose(x, z, d)
        return {"pos": pos, "yaw": yaw, "size": ZONE_SIZE,
                "isCarInPoint": car_in, "isLevelCompletePoint": complete}

    def passenger(self, leg):
        _, _, goal, _, _ = self.legs[leg]
        d = self.approach_dir(leg)
        x, z = goal.xz()
        pos, _ = lane_pose(x, z, d, ROAD_W / 2 + SIDEWALK / 2)
        pos[1] = KERB
        r = right_of(*d)
        return {"pos": pos, "yaw": yaw_of(-r[0], -r[1])}

    def spawn(self):
        x, z = self.sp.xz()
        pos, yaw = lane_pose(x, z, self.spawn_dir)
        return {"pos": pos, "yaw": yaw}

    def pieces(self):
        """The route as stretches in driving order: (start xz, end node or None at a zone, edge,
        length). The first and last stretch of each leg are partial edges."""
        out = []
        for start, nodes, goal, via, _ in self.legs:
            pts = [start.xz()] + [self.g.nodes[n] for n in nodes]
            edges = [start.k] + [self.g.edge_between(u, v) for u, v in zip(nodes, nodes[1:])]
            for p, n, k in zip(pts, nodes, edges):
                (x, z) = self.g.nodes[n]
                out.append((p, n, k, math.hypot(x - p[0], z - p[1])))
            last = self.g.nodes[nodes[-1]] if nodes else start.xz()
            gx_, gz_ = goal.xz()
            out.append((last, None, goal.k, math.hypot(gx_ - last[0], gz_ - last[1])))
        return out

    def crosses_bridge(self):
        return any(self.g.edges[k].get("bridge") for _, _, k, _ in self.pieces())

    def checkpoints(self, force_before_quay=False):
        """A checkpoint on the stretch leading onto every bridge and quay, and at least every
        300 m; the respawn pose is a little past it on the lane."""
        quays = ("South Quay", "North Quay")
        out = []
        since = 0.0
        pieces = self.pieces()
        for idx, (p, n, k, length) in enumerate(pieces):
            since += length
            if n is None or idx + 1 >= len(pieces) or length < 30.0:
                continue
            ne = self.g.edges[pieces[idx + 1][2]]
            here = self.g.edges[k]["name"]
            risky = bool(ne.get("bridge")) or (ne["name"] in quays and here not in quays)
            if not (risky or since >= 300.0):
                continue
            vx, vz = self.g.nodes[n]
            d = ((vx - p[0]) / length, (vz - p[1]) / length)
            cx, cz = vx - d[0] * 24.0, vz - d[1] * 24.0
            rpos, ryaw = lane_pose(cx + d[0] * 6.0, cz + d[1] * 6.0, d)
            out.append({"pos": [r2(cx), 0.0, r2(cz)], "yaw": yaw_of(*d), "size": CHECKPOINT_SIZE,
                        "respawn": {"pos": rpos, "yaw": ryaw}})
            since = 0.0
            if len(out) >= 4:
                break
        if force_before_quay:
            assert out, "this level needs a checkpoint before the water"
        return out

    def arrows(self):
        """An arrow just past every turn, and one ahead of the spawn."""
        out = []
        x, z = self.sp.xz()
        d = self.spawn_dir
        pos, yaw = lane_pose(x + d[0] * 12, z + d[1] * 12, d)
        out.append({"pos": pos, "yaw": yaw, "size": ARROW_SIZE})
        for start, nodes, goal, via, _ in self.legs:
            pts = polyline(self.g, start, nodes, goal)
            for a, b, c in zip(pts, pts[1:], pts[2:]):
                d1 = (b[0] - a[0], b[1] - a[1])
                d2 = (c[0] - b[0], c[1] - b[1])
                l2 = math.hypot(*d2)
                if l2 < 20.0:
                    continue
                cross = d1[0] * d2[1] - d1[1] * d2[0]
                if abs(cross) < 1e-6:
                    continue
                u = (d2[0] / l2, d2[1] / l2)
                pos, yaw = lane_pose(b[0] + u[0] * 14, b[1] + u[1] * 14, u)
                out.append({"pos": pos, "yaw": yaw, "size": ARROW_SIZE})
        return out


def gen_levels(g, report):
    water = river_triggers()
    levels = {"version": 1, "training": [], "career": [], "timeTrial": []}

    for idx, entry in enumerate(TRAINING):
        job = Job(g, entry["spawn"], entry.get("pickup"), entry.get("dropoff"))
        lvl = {"spawn": job.spawn()}
        if entry.get("pickup") and entry.get("pickup_completes"):
            # one zone: the passenger gets in and that ends the level
            lvl["passenger"] = job.passenger(0)
            lvl["pickup"] = job.zone(0, True, True)
        elif entry.get("pickup"):
            lvl["passenger"] = job.passenger(0)
            lvl["pickup"] = job.zone(0, True, False)
            lvl["dropoff"] = job.zone(1, False, True)
        else:
            if idx >= 3:
                lvl["passenger"] = job.passenger(0)
            lvl["dropoff"] = job.zone(0, False, True)
        first = lvl.get("pickup") or lvl["dropoff"]
        lvl["destination"] = list(first["pos"])
        lvl["checkpoints"] = job.checkpoints(force_before_quay=entry.get("water", False))
        lvl["arrows"] = job.arrows()
        lvl["water"] = water
        lvl["timeLimit"] = time_limit(job.length, "pickup" in lvl and "dropoff" in lvl, True)
        lvl["coins"] = TRAINING_COINS[idx]
        lvl["text"] = entry["text"]
        levels["training"].append(lvl)
        report.append(("training", idx, job.length, lvl["timeLimit"], job.crosses_bridge()))

    def job_level(mode, idx, entry, coins):
        job = Job(g, *entry)
        lvl = {"spawn": job.spawn(), "passenger": job.passenger(0),
               "pickup": job.zone(0, True, False), "dropoff": job.zone(1, False, True)}
        lvl["checkpoints"] = job.checkpoints()
        lvl["arrows"] = job.arrows() if (mode == "career" and idx < 2) else []
        lvl["water"] = water
        if mode == "timeTrial":
            lvl["timeLimit"] = time_limit(job.length, True, False)
        lvl["coins"] = coins
        where_p, where_d = describe(g, job.pk), describe(g, job.dp)
        if mode == "career":
            lvl["text"] = ("Cruise the city and wait for a customer to call. Avoid traffic and "
                           "pedestrians: the eleventh hit ends the job, and so does the river.")
            lvl["textAfter"] = (f"A customer is waiting on {where_p}. Pick them up and take them to "
                                f"{where_d}. Follow the route on the minimap.")
        else:
            mins, secs = divmod(int(lvl["timeLimit"]), 60)
            lvl["text"] = (f"Time trial {idx + 1}. Wait for a customer to call; the clock starts when "
                           "you accept the job.")
            lvl["textAfter"] = (f"Pick up the customer on {where_p} and drop them off on {where_d} "
                                f"within {mins}:{secs:02d}. The clock is running!")
        report.append((mode, idx, job.length, lvl.get("timeLimit"), job.crosses_bridge()))
        return lvl

    for idx, entry in enumerate(CAREER):
        levels["career"].append(job_level("career", idx, entry, CAREER_COINS[idx]))
    for idx, entry in enumerate(TIME_TRIAL):
        levels["timeTrial"].append(job_level("timeTrial", idx, entry, TIME_TRIAL_COINS[idx]))
    return levels


# ---------------------------------------------------------------------------------------------
# Cars
# ---------------------------------------------------------------------------------------------

# name, price, colour, mass, engine, brake, steer, stiffness, relax, compress, rest, friction,
# roll, top speed, nitro boost, drive
CARS = [
    ("City Cab", 0, (1.00, 0.78, 0.05), 1350, 5200, 9500, 34, 28, 3.4, 2.3, 0.32, 2.6, 0.06, 30, 1.5, "rear"),
    ("Metro Sedan", 1500, (0.98, 0.84, 0.20), 1400, 5800, 10000, 33, 30, 3.5, 2.4, 0.31, 2.7, 0.06, 32, 1.5, "front"),
    ("Checker Classic", 3000, (0.95, 0.70, 0.10), 1550, 6200, 10500, 31, 26, 3.2, 2.2, 0.34, 2.5, 0.05, 31, 1.6, "rear"),
    ("Eco Hybrid", 4500, (0.55, 0.82, 0.35), 1300, 5600, 9800, 35, 30, 3.5, 2.4, 0.30, 2.8, 0.06, 33, 1.7, "front"),
    ("Minivan XL", 6000, (0.90, 0.90, 0.88), 1900, 7600, 13000, 30, 34, 3.8, 2.6, 0.36, 2.6, 0.04, 30, 1.5, "front"),
    ("Sport Cab", 8000, (0.95, 0.25, 0.15), 1250, 7200, 11500, 33, 36, 3.9, 2.7, 0.28, 3.0, 0.06, 38, 1.8, "rear"),
    ("Executive", 10000, (0.12, 0.12, 0.14), 1650, 8000, 12500, 32, 32, 3.7, 2.5, 0.31, 2.9, 0.05, 37, 1.6, "rear"),
    ("Muscle Cab", 12500, (0.20, 0.35, 0.85), 1600, 9000, 12000, 31, 30, 3.5, 2.4, 0.30, 2.9, 0.05, 40, 1.8, "rear"),
    ("Electric Swift", 15000, (0.25, 0.80, 0.85), 1500, 9200, 13000, 34, 34, 3.8, 2.6, 0.29, 3.1, 0.05, 41, 2.0, "all"),
    ("Gold Limousine", 20000, (0.85, 0.68, 0.22), 1800, 10000, 14000, 30, 34, 3.8, 2.6, 0.32, 3.1, 0.04, 42, 1.9, "all"),
]


def bar(v, lo, hi):
    n = max(1, min(10, round(1 + 9 * (v - lo) / (hi - lo))))
    return f"{n}/10"


def gen_cars():
    cars = []
    for (name, price, color, mass, engine, brake, steer, stiff, relax, comp, rest, fric, roll, top,
         nitro, drive) in CARS:
        accel = engine / mass
        card = (f"{name.upper()}\n"
                f"TOP SPEED  {round(top * 3.6)} KM/H\n"
                f"ACCELERATION  {bar(accel, 3.5, 6.5)}\n"
                f"HANDLING  {bar(fric * steer, 75, 105)}\n"
                f"BRAKES  {bar(brake / mass, 6.5, 8.5)}\n"
                f"NITRO  {bar(nitro, 1.4, 2.0)}")
        length = 5.2 if name in ("Minivan XL", "Gold Limousine") else 4.5
        height = 1.9 if name == "Minivan XL" else 1.45
        cars.append({
            "name": name,
            "price": price,
            "statsCard": card,
            "color": [round(c, 3) for c in color],
            "taxiCollussion": False,
            "body": {"size": [1.85, height, length], "wheelRadius": 0.36,
                     "wheelbase": round(length * 0.6, 2), "track": 1.6, "centerOfMassHeight": 0.35},
            "handling": {
                "mass": mass,
                "engineForce": engine,
                "brakeForce": brake,
                "maxSteerAngle": steer,
                "suspensionStiffness": stiff,
                "suspensionDamping": relax,
                "suspensionCompression": comp,
                "suspensionRestLength": rest,
                "wheelFriction": fric,
                "rollInfluence": roll,
                "topSpeed": top,
                "nitroBoost": nitro,
                "nitroSeconds": 3.0,
                "drive": drive,
            },
        })
    return {"version": 1, "cars": cars}


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

def dump(obj, indent=0):
    """JSON with short arrays of numbers kept on one line, so diffs stay readable."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        items = [f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(obj, list):
        if not obj:
            return "[]"
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in obj):
            return "[" + ", ".join(num(v) for v in obj) + "]"
        if all(isinstance(v, list) for v in obj) and len(obj) > 0 and all(
                all(isinstance(x, (int, float)) for x in v) for v in obj):
            rows = [inner + dump(v, indent + 1) for v in obj]
            return "[\n" + ",\n".join(rows) + "\n" + pad + "]"
        if all(isinstance(v, dict) and len(json.dumps(v)) < 110 for v in obj):
            rows = [inner + json.dumps(v, separators=(", ", ": ")) for v in obj]
            return "[\n" + ",\n".join(rows) + "\n" + pad + "]"
        items = [inner + dump(v, indent + 1) for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(obj, float):
        return num(obj)
    return json.dumps(obj)


def num(v):
    if isinstance(v, bool):
        return json.dumps(v)
    if isinstance(v, int):
        return str(v)
    v = round(v, 3)
    if v == int(v):
        return str(int(v))
    return repr(v)


def write(path, obj):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(obj))
        f.write("\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--report", action="store_true", help="print each level's route length and limit")
    args = ap.parse_args()
    g = build_graph()
    report = []
    city = gen_city(g)
    levels = gen_levels(g, report)
    cars = gen_cars()
    write(os.path.join(args.out, "city.json"), city)
    write(os.path.join(args.out, "levels.json"), levels)
    write(os.path.join(args.out, "cars.json"), cars)
    if args.report:
        for mode, idx, length, limit, bridge in report:
            lim = f"{limit:6.0f} s" if limit else "      -"
            slack = f"  needs {length / 10:5.1f}-{length / 8:5.1f} s" if limit else ""
            print(f"{mode:9s} {idx}: {length:7.1f} m  limit {lim}{slack}{'  bridge' if bridge else ''}",
                  file=sys.stderr)


if __name__ == "__main__":
    main()
