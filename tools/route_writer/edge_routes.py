"""Writes routes over a road-graph map's edges for the road and route
enumeration tests: shortest paths by networkx between random edges of the
listing our map writer puts beside the map (--road-graph), each as the
signed edge ids in travel order (negative: driven against the edge's point
order) with the split point on its first and last edge.

    python3 tools/route_writer/edge_routes.py roads.txt out.txt COUNT SEED [--to-east | --from-west]

--to-east ends every route on the edge reaching farthest east, --from-west
starts it on the one reaching farthest west: the two halves of a map cut at
a longitude (write_vxmap.py --split-lon) then give the parts of a route
that crosses from one into the other.

The graph joins edges at the points where they end (map units, as the
listing gives them), leaving out the edges of roads without a fixed
direction (attribute 1651 outside 1..3, which the road walk does not draw);
the path's own edges never include its first or last edge, so no edge is
named twice. Lines of the output, one per route:
    route FIRST_SEGMENT FIRST_T LAST_SEGMENT LAST_T ID ID ...
"""
import random
import sys

import networkx as nx


def read_edges(path):
    edges, road_of, directed = {}, {}, set()
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "points":
                number, count = int(words[1]), int(words[2])
                xy = [int(v) for v in words[3:3 + 2 * count]]
                edges[number] = list(zip(xy[0::2], xy[1::2]))
            elif words[0] == "edge":
                road_of[int(words[1])] = int(words[2])
            elif words[0] == "road":
                pairs = [int(v) for v in words[3:3 + 2 * int(words[2])]]
                attrs = dict(zip(pairs[0::2], pairs[1::2]))
                if 1 <= attrs.get(1651, 1) <= 3:
                    directed.add(int(words[1]))
    return {n: pts for n, pts in edges.items() if road_of.get(n) in directed}


def graph_of(edges):
    g = nx.Graph()
    for number, pts in edges.items():
        if len(pts) < 2 or pts[0] == pts[-1]:
            continue
        length = sum(((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5 for a, b in zip(pts, pts[1:]))
        a, b = pts[0], pts[-1]
        # Two edges between the same points: keep the shorter one.
        if g.has_edge(a, b) and g[a][b]["length"] <= length:
            continue
        g.add_edge(a, b, length=length, number=number)
    return g


def signed(g, a, b, edges):
    number = g[a][b]["number"]
    return number if edges[number][0] == a else -number


def routes(edges, count, seed, end=None):
    g = graph_of(edges)
    g = g.subgraph(max(nx.connected_components(g), key=len))
    rng = random.Random(seed)
    usable = sorted(d["number"] for _, _, d in g.edges(data=True))
    east = max(usable, key=lambda n: max(p[0] for p in edges[n]))
    west = min(usable, key=lambda n: min(p[0] for p in edges[n]))
    out = []
    tries = 0
    while len(out) < count and tries < 100 * count:
        tries += 1
        first, last = rng.sample(usable, 2)
        if end == "--to-east":
            last = east
        elif end == "--from-west":
            first = west
        if first == last:
            continue
        # The first edge leaves its westmost end and the last one arrives
        # at its eastmost end where the route must cross there.
        fsign = -1 if end == "--from-west" and edges[first][-1][0] < edges[first][0][0] else 1
        lsign = -1 if end == "--to-east" and edges[last][0][0] > edges[last][-1][0] else 1
        fpts = edges[first] if fsign > 0 else edges[first][::-1]
        lpts = edges[last] if lsign > 0 else edges[last][::-1]
        fa, fb, la, lb = fpts[0], fpts[-1], lpts[0], lpts[-1]
        try:
            path = nx.shortest_path(g, fb, la, weight="length")
        except nx.NetworkXNoPath:
            continue
        inner = [signed(g, a, b, edges) for a, b in zip(path, path[1:])]
        if any(abs(i) in (first, last) for i in inner) or fa in path[1:] or lb in path[:-1]:
            continue
        ids = [fsign * first] + inner + [lsign * last]
        fseg = rng.randrange(len(edges[first]) - 1)
        lseg = rng.randrange(len(edges[last]) - 1)
        out.append((fseg, rng.uniform(0.05, 0.95), lseg, rng.uniform(0.05, 0.95), ids))
    return out


def main():
    listing, target, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    end = sys.argv[5] if len(sys.argv) > 5 else None
    with open(target, "w") as f:
        for fseg, ft, lseg, lt, ids in routes(read_edges(listing), count, seed, end):
            f.write("route %d %.6f %d %.6f %s\n" % (fseg, ft, lseg, lt, " ".join(str(i) for i in ids)))


if __name__ == "__main__":
    main()
