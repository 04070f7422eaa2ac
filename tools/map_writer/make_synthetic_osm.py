#!/usr/bin/env python3
"""Writes a small synthetic OpenStreetMap file with the shapes the real
extracts lack: a park with a lake (a multipolygon with an inner ring), a long
winding road of a chosen number of points, a tall building and a fuel
station. Used to reach the cell format's size thresholds in tests.

    make_synthetic_osm.py OUTPUT.osm [--road-points N] [--lon L --lat B] [--grid-roads N]

--grid-roads adds the street grid of road_grid.py (N x N junctions).
"""
import argparse
import math

from road_grid import grid


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("output")
    ap.add_argument("--road-points", type=int, default=300)
    ap.add_argument("--lon", type=float, default=8.40)
    ap.add_argument("--lat", type=float, default=49.00)
    ap.add_argument("--grid-roads", type=int, default=0)
    a = ap.parse_args()
    nodes, ways, rels = [], [], []
    nid = [0]

    def node(lon, lat, tags=None):
        nid[0] += 1
        nodes.append((nid[0], lon, lat, tags or {}))
        return nid[0]

    def ring(cx, cy, r, n):
        ids = [node(a.lon + cx + r * math.cos(2 * math.pi * i / n),
                    a.lat + cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]
        return ids + ids[:1]

    ways.append((1, ring(0.002, 0.002, 0.0015, 24), {}))
    ways.append((2, ring(0.002, 0.002, 0.0005, 12), {}))
    rels.append((1, [(1, "outer"), (2, "inner")], {"type": "multipolygon", "leisure": "park", "name": "Lake Park"}))
    road = [node(a.lon + 0.00001 * i, a.lat + 0.0003 * math.sin(i / 50.0)) for i in range(a.road_points)]
    ways.append((3, road, {"highway": "primary", "name": "Long Road", "ref": "B 1", "maxspeed": "70"}))
    ways.append((4, [node(a.lon + x, a.lat + y) for x, y in
                     ((0.004, 0.0), (0.0042, 0.0), (0.0042, 0.0002), (0.004, 0.0002))] + [0],
                 {"building": "yes", "height": "42.5", "building:levels": "12", "name": "Tower"}))
    ways[-1] = (4, ways[-1][1][:-1] + ways[-1][1][:1], ways[-1][2])
    node(a.lon + 0.005, a.lat + 0.001, {"amenity": "fuel", "name": "Fuel Stop"})
    if a.grid_roads:
        def way(refs, tags):
            ways.append((len(ways) + 1, refs, tags))
            return len(ways)

        def relation(members, tags):
            rels.append((len(rels) + 1, members, tags))
        grid(a.grid_roads, a.lon + 0.01, a.lat + 0.01, node, way, relation)

    with open(a.output, "w", encoding="utf-8") as f:
        f.write("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n")
        for i, lon, lat, tags in nodes:
            if tags:
                f.write(' <node id="%d" lat="%.7f" lon="%.7f">\n' % (i, lat, lon))
                for k, v in tags.items():
                    f.write('  <tag k="%s" v="%s"/>\n' % (k, v))
                f.write(" </node>\n")
            else:
                f.write(' <node id="%d" lat="%.7f" lon="%.7f"/>\n' % (i, lat, lon))
        for i, refs, tags in ways:
            f.write(' <way id="%d">\n' % i)
            for r in refs:
                f.write('  <nd ref="%d"/>\n' % r)
            for k, v in tags.items():
                f.write('  <tag k="%s" v="%s"/>\n' % (k, v))
            f.write(" </way>\n")
        for i, members, tags in rels:
            f.write(' <relation id="%d">\n' % i)
            for member in members:
                mtype, ref, role = member if len(member) == 3 else ("way",) + tuple(member)
                f.write('  <member type="%s" ref="%d" role="%s"/>\n' % (mtype, ref, role))
            for k, v in tags.items():
                f.write('  <tag k="%s" v="%s"/>\n' % (k, v))
            f.write(" </relation>\n")
        f.write("</osm>\n")


if __name__ == "__main__":
    main()
