"""The route legend checked against the OSM extract on real routes.

The driver (route_legend_driver) first prints every edge of a writer map
with its own points; here each edge is found in the extract (its first two
points are nodes of one way) and takes that way's "name". The driver then
makes routes between random points, gives each route edge its OSM name and
prints the route's polyline per edge and the legend. Checked independently:
- the streets are the OSM names met along the route, in order, merged where
  two names are equal ignoring case, or both have their first blank at the
  same place and are equal ignoring case before it (an unnamed edge joins
  the street after it, as a street without a name takes the next name);
- each street's metres are the haversine length of its part of the route,
  measured on the OSM nodes (the snapped ends as printed), within 1 %;
- a street that ends in a bend of more than 25 degrees ends in a turn to
  that side (6 right, 7 left), one below 15 degrees goes straight on (5).
Routes with a bend past 150 degrees (a turn back splits a street) or an
edge the extract does not resolve are listed, not counted.

Usage: route_legend_reference.py DRIVER MAP.vxmap LISTING EXTRACT ROUTES
"""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import turn_junctions_reference as tj  # noqa: E402

RADIUS = 6371008.8  # mean earth radius for the haversine
NAME_UNITS = 31


def haversine(a, b):
    """Metres between two (lon, lat) points on the sphere."""
    la1, la2 = math.radians(a[1]), math.radians(b[1])
    dla, dlo = la2 - la1, math.radians(b[0] - a[0])
    h = math.sin(dla / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin(dlo / 2) ** 2
    return 2 * RADIUS * math.asin(math.sqrt(h))


def fold(s):
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in s)


def same_street(a, b):
    if fold(a) == fold(b):
        return True
    i, j = a.find(" "), b.find(" ")
    return i >= 0 and i == j and fold(a[:i]) == fold(b[:i])


def points(fields):
    """(lon, lat) pairs of "lat lon" fields."""
    v = [float(x) for x in fields]
    return [(v[k + 1], v[k]) for k in range(0, len(v), 2)]


def edge_names(extract, lines):
    names = {}
    for line in lines:
        f = line.split()
        if not f or f[0] != "edge":
            continue
        pts = points(f[2:])
        ids = [extract.nearest(p) for p in pts]
        for a, b in zip(ids, ids[1:]):
            found = a is not None and b is not None and extract.segment(a, b)
            if found:
                names[int(f[1])] = extract.ways[found[0]][1].get("name", "")
                break
    return names


def on_nodes(extract, pts, keep_first, keep_last):
    """The points moved onto the OSM node they stand for (within a metre),
    but for the route's snapped ends, which stand for none."""
    out = []
    for k, p in enumerate(pts):
        n = None if (k == 0 and keep_first) or (k == len(pts) - 1 and keep_last) else extract.nearest(p)
        out.append(extract.nodes[n] if n is not None and tj.metres(p, extract.nodes[n]) < 1.0 else p)
    return out


def expected_streets(names, edges):
    """(name, [edge indexes]) as the legend's street rule runs them."""
    streets, run, run_name = [], [], ""
    for i, (e, _) in enumerate(edges):
        name = names[abs(e)][:NAME_UNITS]
        if i > 0 and run_name and not same_street(run_name, name):
            streets.append((run_name, run))
            run, run_name = [], ""
        if not run_name:
            run_name = name
        run.append(i)
    streets.append((run_name, run))
    return streets


def bend(edges, i):
    """The bend at the end of route edge i, degrees, positive to the right,
    from the points next to the junction that differ from it."""
    cur, nxt = edges[i][1], edges[i + 1][1]
    at = nxt[0]
    before = next((p for p in reversed(cur) if tj.metres(p, at) > 0.05), None)
    after = next((p for p in nxt[1:] if tj.metres(p, at) > 0.05), None)
    if before is None or after is None:
        return None
    return tj.wrap(tj.bearing(at, after) - tj.bearing(before, at))


def check_route(names, extract, edges, items, problems, review):
    if any(abs(e) not in names for e, _ in edges):
        review.append("an edge not found in the extract")
        return False
    bends = [bend(edges, i) for i in range(len(edges) - 1)]
    if any(b is None or abs(b) > 150 for b in bends):
        review.append("a bend past 150 degrees or without points")
        return False
    streets = expected_streets(names, edges)
    got = [it for it in items if it[0] not in (1, 2, 3)]
    if [it[0] for it in items[:2]] != [1, 3] or items[-1][0] != 2 or got[-1][0] != 4:
        problems.append("items %s are not start, to road, streets, last, finish" % [it[0] for it in items])
        return True
    if len(got) != len(streets):
        problems.append("%d streets, expected %d: %s / %s" % (len(got), len(streets), [g[4] for g in got],
                                                              [s[0] for s in streets]))
        return True
    for k, ((name, run), it) in enumerate(zip(streets, got)):
        if it[4] != name:
            problems.append("street %d is %r, the extract says %r" % (k, it[4], name))
        metres = 0.0
        for i in run:
            pts = on_nodes(extract, edges[i][1], i == 0, i == len(edges) - 1)
            metres += sum(haversine(a, b) for a, b in zip(pts, pts[1:]))
        if abs(it[1] - metres) > 0.01 * metres + 0.5:
            problems.append("street %d %r: %.1f m, the extract gives %.1f m" % (k, name, it[1], metres))
        if k + 1 < len(streets):
            b = bends[run[-1]]
            want = 6 if b > 25 else 7 if b < -25 else 5 if abs(b) < 15 else None
            if want is not None and it[0] != want:
                problems.append("street %d %r ends in kind %d at a bend of %.1f degrees" % (k, name, it[0], b))
    return True


def parse_routes(text):
    routes, cur = [], None
    for line in text.splitlines():
        head, _, name = line.partition("\t")
        f = head.split()
        if not f:
            continue
        if f[0] == "route":
            cur = ([], [])
            routes.append(cur)
        elif f[0] == "e":
            cur[0].append((int(f[1]), points(f[2:])))
        elif f[0] == "item":
            cur[1].append((int(f[1]), float(f[2]), float(f[3]), float(f[4]), name))
        elif f[0] == "nolegend":
            cur[1].append(None)
    return routes


def main():
    driver, vxmap, listing, extract_path, count = sys.argv[1:6]
    extract = tj.Extract(extract_path)
    edges_out = subprocess.run([driver, "edges", vxmap, listing], check=True, capture_output=True, text=True).stdout
    names = edge_names(extract, edges_out.splitlines())
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
        for e, n in sorted(names.items()):
            f.write("%d\t%s\n" % (e, n))
        names_path = f.name
    try:
        out = subprocess.run([driver, "routes", vxmap, listing, names_path, count, "77"], check=True,
                             capture_output=True, text=True, encoding="utf-8").stdout
    finally:
        os.unlink(names_path)
    problems, review, checked, streets = [], [], 0, 0
    for edges, items in parse_routes(out):
        if None in items:
            problems.append("a route without a legend")
            continue
        before = len(problems)
        if check_route(names, extract, edges, items, problems, review):
            checked += 1
            streets += len([it for it in items if it[0] not in (1, 2, 3)])
            if len(problems) > before:
                problems.append("  in route %d of %d edges" % (checked, len(edges)))
    for r in review:
        print("review:", r)
    for p in problems:
        print("FAIL:", p)
    print("%d routes, %d streets checked; %d listed for review" % (checked, streets, len(review)))
    named = sum(1 for n in names.values() if n)
    if checked < int(count) // 2 or named == 0 or problems:
        sys.exit(1)


if __name__ == "__main__":
    main()
