"""Shortest car routes of the route maker checked against Routino.

Routino (Debian routino: planetsplitter and routino-router) gets the input
tools/routino_extract/routino_input.py writes from the same extract: the
car ways our writer routes, with its one-way rules and speeds, the turn
restrictions it keeps, and the profile weighing every class alike and every
property neutral, so both search one graph for the shortest route between
exact nodes.
Twenty pairs of junction nodes (three or more open two-way edges meet there,
no one-way edge: see junctions()), drawn with a fixed seed from the writer's
listing, go to the route maker
through route_onmap_driver (route type 1, shortest). Routino's route is
measured along its points with the ellipsoid's local radii, the way the map
units measure the ground.

planetsplitter runs with --prune-none: its default pruning drops nodes of
nearly straight stretches, and the chords it keeps make its routes about
0.4 % shorter on Monaco's bends.

What is left different: our nodes are whole map units (1/3.6 m) and the
map's metres per unit hold at its middle latitude (the Mercator scale
differs by up to 0.05 % across the extract, 43.72 to 43.77 degrees north);
Routino hands its points out to a millionth of a degree (0.1 m). So the
lengths must agree to 0.1 % plus 3 m; a pair Routino cannot join must get no
piece either.

Usage: route_routino_reference.py DRIVER MAP.vxmap LISTING_FOLDER EXTRACT WORK_DIR [PAIRS]
"""
import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "routino_extract"))
import routino_input  # noqa: E402
from route_onmap_reference import shortest_pieces  # noqa: E402

RELATIVE, ABSOLUTE_M = 0.001, 3.0
# WGS 84
A, F = 6378137.0, 1 / 298.257223563
E2 = F * (2 - F)


def ground_metres(a, b):
    """Metres between two (lat, lon) points close together, on the ellipsoid's
    local radii of curvature at their middle latitude."""
    lat = math.radians((a[0] + b[0]) / 2)
    w = 1 - E2 * math.sin(lat) ** 2
    meridian = A * (1 - E2) / w ** 1.5
    normal = A / math.sqrt(w)
    dy = math.radians(b[0] - a[0]) * meridian
    dx = math.radians(b[1] - a[1]) * normal * math.cos(lat)
    return math.hypot(dx, dy)


def routino_route(db, a, b):
    """Routino's shortest route a -> b (lat, lon) as its points, or None."""
    args = ["routino-router", "--dir=" + db, "--prefix=car", "--profiles=" + os.path.join(db, "profiles.xml"),
            "--profile=" + routino_input.PROFILE, "--shortest",
            "--exact-nodes-only", "--output-text-all", "--output-stdout",
            "--lat1=%.8f" % a[0], "--lon1=%.8f" % a[1], "--lat2=%.8f" % b[0], "--lon2=%.8f" % b[1]]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        return None
    pts = []
    for line in run.stdout.splitlines():
        w = line.split()
        if not w or line.startswith("#"):
            continue
        pts.append((float(w[0]), float(w[1])))
    return pts or None


def junctions(folder):
    """Edge ends (map units) where three or more open edges meet, all of them
    two-way. A point on a junction is placed on one of its edges, a 255th or
    two short of the node after the round trip through degrees; on a one-way
    edge into the junction a finish placed so is reached only along the
    whole edge (a start on one out of it must drive it), which Routino,
    routing from the node itself, need not do."""
    two_way, one_way, ends = set(), set(), {}
    with open(os.path.join(folder, "roads.txt")) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "edge" and (int(w[3]) or int(w[4])):
                (two_way if int(w[3]) and int(w[4]) else one_way).add(int(w[1]))
            elif w and w[0] == "points" and int(w[2]) >= 2:
                xy = [int(v) for v in w[3:]]
                ends[int(w[1])] = ((xy[0], xy[1]), (xy[-2], xy[-1]))
    count, touched_one_way = {}, set()
    for e, (a, b) in ends.items():
        if a == b:
            continue
        for p in (a, b):
            if e in two_way:
                count[p] = count.get(p, 0) + 1
            elif e in one_way:
                touched_one_way.add(p)
    return sorted(p for p, c in count.items() if c >= 3 and p not in touched_one_way)


def main():
    driver, vxmap, folder, extract, work = sys.argv[1:6]
    pairs = int(sys.argv[6]) if len(sys.argv) > 6 else 20
    osm, tagging, _ = routino_input.write_all(extract, work)
    split = subprocess.run(["planetsplitter", "--dir=" + work, "--prefix=car", "--tagging=" + tagging,
                            "--prune-none", "--loggable", osm], capture_output=True, text=True)
    if split.returncode != 0:
        print("planetsplitter failed (%d): %s" % (split.returncode, split.stderr[-2000:]))
        return 1
    rng = random.Random(78)
    nodes = junctions(folder)
    cases = [tuple(rng.sample(nodes, 2)) for _ in range(pairs)]
    got = shortest_pieces(driver, vxmap, ["%d %d %d %d" % (a + b) for a, b in cases])
    if got is None:
        return 1
    failures = joined = 0
    for i, w in enumerate(got):
        ok, metres = w[0] == "1", float(w[10])
        a, b = (float(w[13]), float(w[14])), (float(w[15]), float(w[16]))
        pts = routino_route(work, a, b)
        problem = None
        if pts is None:
            if ok:
                problem = "a piece of %.1f m where Routino finds no route" % metres
        elif not ok:
            problem = "no piece, Routino finds one"
        else:
            joined += 1
            want = sum(ground_metres(p, q) for p, q in zip(pts, pts[1:]))
            print("pair %d: ours %.1f m, Routino %.1f m" % (i, metres, want))
            if abs(metres - want) > RELATIVE * want + ABSOLUTE_M:
                problem = "%.1f m, Routino %.1f m" % (metres, want)
        if problem:
            failures += 1
            print("pair %d %s -> %s: %s" % (i, a, b, problem))
    print("%d pairs, %d joined by Routino, %d failures" % (len(cases), joined, failures))
    return 1 if failures or joined < pairs // 2 else 0


if __name__ == "__main__":
    sys.exit(main())
