"""Writes a drivable route over an OpenStreetMap extract's roads for the
route layer's picture tests: the shortest path by networkx from one point
to another over a bridge, its points in degrees with heights (decimetres,
raised on the bridge), two junctions where the route turns for the
manoeuvre arrows, and off-road start and finish positions.

    python3 tools/route_writer/shortest_route.py monaco.osm.pbf out.txt

Lines of the output:
    point <lon> <lat> <height dm>
    cross <entry lon> <entry lat> <junction lon> <junction lat> <exit lon> <exit lat>
    start <lon> <lat>
    finish <lon> <lat>
"""
import math
import os
import sys

import networkx as nx

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "map_writer"))
from osm_source import read_elements  # noqa: E402

DRIVABLE = {"motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential",
            "motorway_link", "trunk_link", "primary_link", "secondary_link", "tertiary_link", "living_street"}
# From the west of the extract (Fontvieille) to the east (Monte Carlo).
FROM = (7.4155, 43.7300)
TO = (7.4300, 43.7420)
BRIDGE_DM = 60
OFF_ROAD_M = 25.0


def metres(a, b):
    k = math.cos(math.radians((a[1] + b[1]) / 2))
    return math.hypot((b[0] - a[0]) * k, b[1] - a[1]) * 111111.11111111111


def is_bridge(tags):
    try:
        layer = int(tags.get("layer", "0"))
    except ValueError:
        layer = 0
    return tags.get("bridge", "no") != "no" or layer > 0


def road_graph(nodes, ways):
    g = nx.Graph()
    for refs, tags in ways.values():
        if tags.get("highway") not in DRIVABLE:
            continue
        pts = [n for n in refs if n in nodes]
        for a, b in zip(pts, pts[1:]):
            if a != b:
                g.add_edge(a, b, weight=metres(nodes[a], nodes[b]), bridge=is_bridge(tags))
    return g.subgraph(max(nx.connected_components(g), key=len)).copy()


def nearest(g, nodes, p):
    return min(g.nodes, key=lambda n: metres(nodes[n], p))


def route_over_a_bridge(g, nodes, a, b):
    """The shortest path a -> b when it crosses a bridge; else the shortest
    one through the bridge nearest the straight line's middle."""
    path = nx.shortest_path(g, a, b, weight="weight")
    if any(g.edges[u, v]["bridge"] for u, v in zip(path, path[1:])):
        return path
    mid = ((nodes[a][0] + nodes[b][0]) / 2, (nodes[a][1] + nodes[b][1]) / 2)
    bridges = [(u, v) for u, v, d in g.edges(data=True) if d["bridge"]]
    u, v = min(bridges, key=lambda e: metres(nodes[e[0]], mid) + metres(nodes[e[1]], mid))
    best = None
    for s, t in ((u, v), (v, u)):
        p = nx.shortest_path(g, a, s, weight="weight") + nx.shortest_path(g, t, b, weight="weight")
        length = sum(g.edges[x, y]["weight"] for x, y in zip(p, p[1:]))
        if best is None or length < best[0]:
            best = (length, p)
    return best[1]


def turn_degrees(p, q, r):
    a = math.atan2(q[1] - p[1], q[0] - p[0])
    b = math.atan2(r[1] - q[1], r[0] - q[0])
    return abs((math.degrees(b - a) + 180) % 360 - 180)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: shortest_route.py EXTRACT OUT.txt")
    nodes, _, ways, _ = read_elements(sys.argv[1])
    g = road_graph(nodes, ways)
    path = route_over_a_bridge(g, nodes, nearest(g, nodes, FROM), nearest(g, nodes, TO))

    lines = []
    for i, n in enumerate(path):
        if i > 0:
            u = path[i - 1]
            if g.edges[u, n]["bridge"]:
                # The middle of each bridge step is raised; its ends meet the ground.
                m = ((nodes[u][0] + nodes[n][0]) / 2, (nodes[u][1] + nodes[n][1]) / 2)
                lines.append("point %.7f %.7f %d" % (m[0], m[1], BRIDGE_DM))
        lines.append("point %.7f %.7f 0" % nodes[n])

    along, run, crosses = [0.0], 0.0, []
    for u, v in zip(path, path[1:]):
        run += g.edges[u, v]["weight"]
        along.append(run)
    for i in range(2, len(path) - 2):
        if len(crosses) == 2:
            break
        if g.degree[path[i]] < 3 or along[i] < 100 or along[-1] - along[i] < 100:
            continue
        if turn_degrees(nodes[path[i - 1]], nodes[path[i]], nodes[path[i + 1]]) < 30:
            continue
        if crosses and along[i] - crosses[-1][0] < 150:
            continue
        crosses.append((along[i], path[i - 1], path[i], path[i + 1]))
    for _, e, c, x in crosses:
        lines.append("cross %.7f %.7f %.7f %.7f %.7f %.7f" % (nodes[e] + nodes[c] + nodes[x]))

    def aside(p, q):
        k = math.cos(math.radians(p[1]))
        dx, dy = (q[0] - p[0]) * k, q[1] - p[1]
        d = math.hypot(dx, dy) or 1.0
        off = OFF_ROAD_M / 111111.11111111111
        return (p[0] - dy / d * off / k, p[1] + dx / d * off)

    lines.append("start %.7f %.7f" % aside(nodes[path[0]], nodes[path[1]]))
    lines.append("finish %.7f %.7f" % aside(nodes[path[-1]], nodes[path[-2]]))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
