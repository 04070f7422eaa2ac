"""The manoeuvres of the route information checked at real junctions.

For routes between fixed and random pairs of a writer map's car lanes
(directions open to cars), the driver
(turn_junctions_driver) prints every route record with its junction and the
points next to it. Here each junction is found in the OSM extract the map
was written from: the node, the ways the route comes in and goes out by,
the bearings in and out measured over 40 m along those ways, and the other
ways a car may leave the junction by. Classified independently:
- a junction without other roads (off side roads) is a turn exactly when
  the bend is 60 degrees or more;
- every turn and sharp turn goes to the side of the signed bend, when the
  bend exceeds 10 degrees (and is not all but a turn back);
- a keep at a fork names the side on which the route leaves the other road
  (the two compared over their first 15 m, where neither bends by more
  than 30 degrees within 40 m);
- a roundabout (junction=roundabout) entry carries the number of the exit
  taken, counted over the ways leaving the ring;
- with --one-way the map announces one-way streets: every one-way flag is
  on a turn into a real one-way street, or into two-way roads shorter than
  30 m (0.75 of the 40 m minimum road length) that lead into one without
  another manoeuvre, and there is at least one; without it no flag is set
  at all.
Junctions that the later rules of the engine may change (another manoeuvre
within 220 m, a bend within 5 degrees of a limit, a road the extract does
not resolve) are listed for review with the rule that decides, not counted.

Usage: turn_junctions_reference.py DRIVER MAP.vxmap LISTING EXTRACT [PAIRS] [--one-way]
"""
import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "map_writer"))
import osm_source  # noqa: E402
import road_graph  # noqa: E402

EARTH = 6378135.0
CAR_FREE = {6, 7, 14}
CLOSED_ACCESS = {"no", "private", "agricultural", "forestry"}
ONE_WAY = {"yes", "1", "true", "-1"}
NEAR = 15.0  # metres over which a fork's roads are compared
ONE_WAY_WINDOW = 0.75 * 40.0  # metres after a turn searched for one-way streets


def metres(a, b):
    """Flat-earth metres between two (lon, lat) points."""
    k = math.cos(math.radians((a[1] + b[1]) / 2))
    return math.hypot(math.radians(b[1] - a[1]), math.radians(b[0] - a[0]) * k) * EARTH


def bearing(a, b):
    """Compass bearing from a to b, degrees in (-180, 180]."""
    k = math.cos(math.radians((a[1] + b[1]) / 2))
    d = math.degrees(math.atan2((b[0] - a[0]) * k, b[1] - a[1]))
    return 180.0 if d <= -180 else d


def wrap(d):
    d = math.fmod(d, 360.0)
    if d > 180:
        d -= 360
    if d <= -180:
        d += 360
    return d


class Extract:
    def __init__(self, path):
        nodes, _, ways, _ = osm_source.read_elements(path)
        self.nodes = nodes
        self.ways = {}
        self.at = {}  # node -> [(way, position)]
        for wid, (refs, tags) in ways.items():
            wt = road_graph.way_type(tags)
            if wt is None or road_graph.is_yard_way(tags):
                continue
            refs = [n for n in refs if n in nodes]
            self.ways[wid] = (refs, tags)
            for i, n in enumerate(refs):
                self.at.setdefault(n, []).append((wid, i))
        # A coarse grid for the nearest road node.
        self.grid = {}
        for n in self.at:
            self.grid.setdefault(self.cell(nodes[n]), []).append(n)

    @staticmethod
    def cell(p):
        return (int(p[0] * 2000), int(p[1] * 2000))

    def nearest(self, p):
        cx, cy = self.cell(p)
        best, dist = None, 3.0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for n in self.grid.get((cx + dx, cy + dy), []):
                    d = metres(p, self.nodes[n])
                    if d < dist:
                        best, dist = n, d
        return best

    def oneway(self, tags):
        """+1 along the way only, -1 against it only, 0 both ways."""
        v = tags.get("oneway")
        if v == "-1":
            return -1
        if v in ONE_WAY or tags.get("junction") in ("roundabout", "circular") or \
                (tags.get("highway") == "motorway" and v != "no"):
            return 1
        return 0

    def car_free(self, wid):
        """Ways for feet and bicycles, tracks, and ways whose most specific
        car access tag shuts cars out (a track only without one letting
        them on)."""
        tags = self.ways[wid][1]
        if road_graph.way_type(tags) in CAR_FREE:
            return True
        access = next((tags[k] for k in ("motorcar", "motor_vehicle", "vehicle", "access") if k in tags), None)
        if access in CLOSED_ACCESS:
            return True
        return tags.get("highway") == "track" and access in (None, "unknown")

    def along(self, wid, i, step, length=40.0):
        """The point `length` metres from node i of the way, walking by step."""
        refs = self.ways[wid][0]
        p = self.nodes[refs[i]]
        walked = 0.0
        k = i
        while 0 <= k + step < len(refs):
            q = self.nodes[refs[k + step]]
            d = metres(p, q)
            if walked + d >= length and d > 0:
                f = (length - walked) / d
                return (p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f)
            walked += d
            p = q
            k += step
        return p

    def segment(self, a, b):
        """The way and position of a and direction of the step a -> b."""
        for wid, i in self.at.get(a, []):
            refs = self.ways[wid][0]
            if i + 1 < len(refs) and refs[i + 1] == b:
                return wid, i, 1
            if i > 0 and refs[i - 1] == b:
                return wid, i, -1
        return None


def run_driver(driver, vxmap, pairs):
    text = "".join("%d %d\n" % p for p in pairs)
    out = subprocess.run([driver, vxmap], input=text, capture_output=True, text=True, check=True).stdout
    routes, cur = [], None
    for line in out.splitlines():
        w = line.split()
        if w[0] == "route":
            cur = []
            routes.append(cur)
        else:
            vals = [int(x) for x in w[1:9]]
            pts = [(float(w[10 + 2 * k]), float(w[9 + 2 * k])) for k in range(3)]
            cur.append(vals + pts)
    return routes


def open_lanes(listing):
    """The signed edges (directions) a car may drive, by the listing's direction bytes."""
    lanes = set()
    with open(listing) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "edge":
                e = int(w[1])
                lanes.update(x for x, byte in ((e, int(w[3])), (-e, int(w[4]))) if byte)
    return lanes


class Checker:
    def __init__(self, extract, one_way):
        self.x = extract
        self.one_way = one_way
        self.counted = {"bend": 0, "side": 0, "keep": 0, "circle": 0, "oneway": 0}
        self.failed = []
        self.review = []
        self.flags = 0

    def junction(self, rec, nxt):
        """The OSM reading of a record's junction: node, bend, other roads."""
        x = self.x
        j, p, n = x.nearest(rec[8]), x.nearest(rec[9]), x.nearest(rec[10])
        if None in (j, p, n) or j in (p, n):
            return None
        inside, outside = x.segment(j, p), x.segment(j, n)
        if not inside or not outside:
            return None
        back = x.along(inside[0], inside[1], inside[2])
        ahead = x.along(outside[0], outside[1], outside[2])
        pj = x.nodes[j]
        bin_, bout = bearing(back, pj), bearing(pj, ahead)
        # Every other way out of the node, and how many of those a car may
        # not take: footways, cycleways, or one-way streets coming in.
        others, closed = [], 0
        for wid, i in x.at.get(j, []):
            refs = x.ways[wid][0]
            for step in (1, -1):
                if not 0 <= i + step < len(refs) or refs[i + step] in (p, n):
                    continue
                ow = x.oneway(x.ways[wid][1])
                if x.car_free(wid) or ow == -step:
                    closed += 1
                else:
                    # Near the node and 40 m on: a fork whose roads change
                    # sides in between is left for review.
                    others.append((wid, bearing(pj, x.along(wid, i, step, NEAR)), bearing(pj, x.along(wid, i, step))))
        car_free = x.car_free(inside[0]) or x.car_free(outside[0])
        near_out = bearing(pj, x.along(outside[0], outside[1], outside[2], NEAR))
        return j, wrap(bout - bin_), (near_out, bout), others, outside[0], closed, car_free

    def check_route(self, recs):
        kinds = [r[1] for r in recs]
        for i in range(len(recs) - 1):
            rec = recs[i]
            got = self.junction(rec, recs[i + 1])
            kind, left, ordinal = rec[1], rec[2], rec[3]
            if rec[5]:
                self.flags += 1
            if got is None:
                if kind:
                    self.review.append("unresolved junction, kind %d at %s" % (kind, rec[8]))
                continue
            j, bend, bout, others, out_way, closed, car_free = got
            # Another manoeuvre within about 220 m may merge or move this one.
            near = any(kinds[k] for k in range(max(0, i - 3), min(len(recs) - 1, i + 4)) if k != i)
            self.one_way_check(recs, i, out_way)
            if self.in_ring(j) or kind == 8:
                if kind == 8:
                    self.circle(recs, i)
                continue
            if car_free:
                if kind:
                    self.review.append("route on a car-free way, kind %d at %s" % (kind, rec[8]))
                continue
            if not others and not closed:
                want = 2 if abs(bend) >= 60 else 0
                if abs(abs(bend) - 60) < 5 or near or kind not in (0, 2):
                    if kind != want:
                        self.review.append("no other road, bend %.1f: kind %d (rule: a turn from 60)" % (bend, kind))
                    continue
                self.count("bend", kind == want, "no other road, bend %.1f, kind %d at %s" % (bend, kind, rec[8]))
            if kind in (2, 3) and 10 < abs(bend) < 170:
                # The turn passes may move or merge a turn next to another
                # manoeuvre; a bend within 5 degrees of a limit is left too.
                beside = any(kinds[k] for k in (i - 1, i + 1) if 0 <= k < len(recs) - 1)
                if beside or abs(bend) < 15 or abs(bend) > 165:
                    if bool(left) != (bend < 0):
                        self.review.append("turn kind %d left %d, bend %.1f (rule: to the side of the bend)"
                                           % (kind, left, bend))
                else:
                    self.count("side", bool(left) == (bend < 0),
                               "turn kind %d left %d, bend %.1f at %s" % (kind, left, bend, rec[8]))
            if kind in (4, 5) and len(others) == 1 and not closed and rec[7] == 1:
                other = wrap(others[0][1] - bout[0])
                far = wrap(others[0][2] - bout[1])
                goes_left = bool(left) != (kind == 5)
                bends = max(abs(wrap(others[0][1] - others[0][2])), abs(wrap(bout[0] - bout[1])))
                if abs(other) < 5 or (other > 0) != (far > 0) or bends > 30:
                    self.review.append("fork roads %.1f apart near the node, %.1f at 40 m: keep kind %d left %d at %s"
                                       % (other, far, kind, left, rec[8]))
                else:
                    self.count("keep", goes_left == (other > 0),
                               "keep kind %d left %d, other road at %.1f at %s" % (kind, left, other, rec[8]))

    def one_way_check(self, recs, i, out_way):
        rec = recs[i]
        if not rec[5]:
            return
        if not self.one_way:
            self.count("oneway", False, "one-way flag on a map that does not announce them at %s" % (rec[8],))
            return
        self.count("oneway", self.one_way_ahead(recs, i, out_way),
                   "one-way flag after a turn into a two-way street (way %d) at %s" % (out_way, rec[8]))

    def one_way_ahead(self, recs, i, out_way):
        """A one-way street entered within the one-way window after junction
        i: the route's two-way roads that follow (no manoeuvre between)
        shorter than the window, edges measured between their junctions."""
        d, k = 0.0, i + 1
        while True:
            if self.x.oneway(self.x.ways[out_way][1]) != 0:
                return True
            d += metres(recs[k - 1][8], recs[k][8])
            if d > ONE_WAY_WINDOW or recs[k][1] or k + 1 >= len(recs):
                return False
            got = self.junction(recs[k], recs[k + 1])
            if got is None:
                return False
            out_way, k = got[4], k + 1

    def in_ring(self, j):
        return any(self.x.ways[w][1].get("junction") in ("roundabout", "circular") for w, _ in self.x.at.get(j, []))

    def circle(self, recs, i):
        """The exit number of a roundabout entered at record i."""
        x = self.x
        exits = 0
        for k in range(i + 1, len(recs) - 1):
            got = self.junction(recs[k], recs[k + 1])
            if got is None:
                self.review.append("roundabout junction unresolved at %s" % (recs[k][8],))
                return
            j, _, _, others, out_way, _, _ = got
            ring_out = x.ways[out_way][1].get("junction") in ("roundabout", "circular")
            leaving = [o[0] for o in others if x.ways[o[0]][1].get("junction") not in ("roundabout", "circular")]
            if not ring_out:
                self.count("circle", recs[i][3] == exits + 1,
                           "roundabout exit %d numbered %d at %s" % (exits + 1, recs[i][3], recs[i][8]))
                return
            exits += len(leaving)
        self.review.append("route ends in a roundabout at %s" % (recs[i][8],))

    def count(self, rule, ok, text):
        self.counted[rule] += 1
        if not ok:
            self.failed.append(rule + ": " + text)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    one_way = "--one-way" in sys.argv
    driver, vxmap, listing, extract = args[:4]
    npairs = int(args[4]) if len(args) > 4 else 100
    lanes = open_lanes(listing)
    n = max(lanes) + 1
    rng = random.Random(20261228)
    drawn = [(1, n - 1), (-(n // 2), n // 3)]
    pairs = []
    while len(pairs) < npairs:
        if not drawn:
            drawn.append((rng.choice((1, -1)) * rng.randrange(1, n), rng.choice((1, -1)) * rng.randrange(1, n)))
        pair = drawn.pop()
        if pair[0] in lanes and pair[1] in lanes:
            pairs.append(pair)
    checker = Checker(Extract(extract), one_way)
    routes = run_driver(driver, vxmap, pairs)
    made = sum(1 for r in routes if r)
    for recs in routes:
        if recs:
            checker.check_route(recs)
    print("routes %d of %d; counted %s; for review %d" % (made, len(pairs), checker.counted, len(checker.review)))
    for r in checker.review:
        print("review: " + r)
    for f in checker.failed:
        print("FAIL " + f)
    if made < len(pairs) // 4:
        raise SystemExit("too few routes")
    if checker.counted["bend"] == 0 or checker.counted["side"] == 0:
        raise SystemExit("no junction checked")
    if one_way and checker.flags == 0:
        raise SystemExit("no one-way flag on a map that announces them")
    if checker.failed:
        raise SystemExit("%d junctions disagree" % len(checker.failed))


if __name__ == "__main__":
    main()
