#!/usr/bin/env python3
"""Writes the demo's drive on Monaco's streets: the networkx shortest path
over the extract's drivable roads from Fontvieille to Monte Carlo, walked at
a steady speed and sampled once a second as GPS fixes: latitude, longitude,
course (degrees clockwise from north), speed (km/h) and time (seconds since
1970).

    python3 tools/sample_track/make_monaco_drive.py monaco.osm.pbf host/demo/data/sample_track.csv

With "--fixes N" the drive goes back and forth between the two ends, each
leg the shortest path again, until it has N fixes (a long drive for the
GUI's list tests). With "--via LON,LAT" the driver takes a detour: the
shortest path to the road point nearest that place, then on to the end (the
demo's drive, which leaves the route the engine planned).
"""
import math
import os
import sys

import networkx as nx

HERE = os.path.dirname(__file__)
sys.path.insert(0, os.path.join(HERE, "..", "route_writer"))
sys.path.insert(0, os.path.join(HERE, "..", "map_writer"))
from osm_source import read_elements  # noqa: E402
from shortest_route import FROM, TO, metres, nearest, road_graph  # noqa: E402

SPEED_KMH = 30.0
START_TIME = 1735732800  # 2025-01-01 12:00 UTC


def course(a, b):
    k = math.cos(math.radians((a[1] + b[1]) / 2))
    return math.degrees(math.atan2((b[0] - a[0]) * k, b[1] - a[1])) % 360.0


def fixes(points, step):
    """One (lon, lat, course) every step metres along the polyline."""
    out, i, at = [], 0, 0.0  # segment index, metres into it
    while i < len(points) - 1:
        a, b = points[i], points[i + 1]
        length = metres(a, b)
        if at > length:
            at -= length
            i += 1
            continue
        f = at / length if length else 0.0
        out.append((a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, course(a, b)))
        at += step
    return out


def main():
    args = sys.argv[1:]
    wanted, via = 0, None
    if len(args) == 4 and args[2] == "--fixes":
        wanted = int(args[3])
    elif len(args) == 4 and args[2] == "--via":
        via = tuple(float(v) for v in args[3].split(","))
        if len(via) != 2:
            raise SystemExit("--via takes LON,LAT")
    elif len(args) != 2:
        raise SystemExit("usage: make_monaco_drive.py EXTRACT OUT.csv [--fixes N | --via LON,LAT]")
    nodes, _, ways, _ = read_elements(args[0])
    g = road_graph(nodes, ways)
    ends = [nearest(g, nodes, FROM), nearest(g, nodes, TO)]
    if via:
        stops = [ends[0], nearest(g, nodes, via), ends[1]]
        path = []
        for a, b in zip(stops, stops[1:]):
            leg = nx.shortest_path(g, a, b, weight="weight")
            path += leg if not path else leg[1:]
        drive = fixes([nodes[n] for n in path], SPEED_KMH / 3.6)
    else:
        drive = []
        while True:
            path = nx.shortest_path(g, ends[0], ends[1], weight="weight")
            drive += fixes([nodes[n] for n in path], SPEED_KMH / 3.6)
            ends.reverse()
            if len(drive) >= wanted:
                break
    if wanted:
        drive = drive[:wanted]
    with open(args[1], "w", encoding="ascii") as out:
        out.write("latitude,longitude,course,speed,time\n")
        for k, (lon, lat, c) in enumerate(drive):
            out.write(f"{lat:.6f},{lon:.6f},{c:.1f},{SPEED_KMH:.1f},{START_TIME + k}\n")


if __name__ == "__main__":
    main()
