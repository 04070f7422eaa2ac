"""The many-target searches checked against networkx, on the lane graphs
and yard graphs read from the map writer's listing (the lane search
reference's models: lengths, and the index's speeds with U-turns).

- Many-to-many: for random sets of start and finish points (start costs
  included, some finishes on a start's edge) the engine's best weight must
  be the least over all pairs of the cheapest route from that start to that
  finish, and the start and finish indices it names must be a pair of that
  weight. A start leaves its lane's end at its start cost plus the rest of
  the lane; a finish is reached at a lane's entry plus its part of the lane;
  a start and a finish on one lane join directly when the finish is ahead.
- One-to-many: the weight of every target (the cheaper of its two lanes'
  entries plus the part up to it) must be networkx's single-source distance
  from the start, forwards, and backwards over the reversed network: a lane
  stands for its edge's other lane, a turn from x to t may be taken when the
  lane graph turns from t's other lane into x's other lane, and costs what
  the turn record x→t costs.
- Yards: from random points, the exits reached and the weight each was
  reached at must be networkx's over the yard lanes (lengths; exit lanes
  entered, never left), in the order of those weights.

Usage: nearest_search_reference.py DRIVER MAP_FOLDER UNIQUE_ID [QUERIES]
"""
import os
import random
import subprocess
import sys

import networkx as nx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lane_search_reference import (NONE, UNUSABLE, DistModel, Listing, NoJamModel, allowed_behind,  # noqa: E402
                                   lane_graph, start_arcs, usable_turns)


class Reversed:
    """The reversed network of a model, as the searches present it."""

    def __init__(self, m):
        self.m, self.l, self.uturn = m, m.l, m.uturn
        self.records = {lane: {t[0]: t for t in m.l.turns(lane, False)} for lane in m.l.lanes}

    def corr(self, lane):
        return 2 * self.l.n - lane

    def open(self, lane):
        return self.m.open(self.corr(lane))

    def lane_weight(self, lane):
        return self.m.lane_weight(self.corr(lane))

    def end_weight(self, lane):
        return self.m.end_weight(self.corr(lane))

    def leave_turns(self, lane):
        for t in self.l.turns(lane, self.uturn):
            target = t[0]
            if target == self.corr(lane):
                banned = t[2]  # the U-turn is its own reverse
            else:
                back = self.records.get(self.corr(target), {}).get(self.corr(lane))
                banned = back is None or back[2]
            if banned or not self.open(target):
                continue
            tw = self.m.turn_weight(t)
            if tw < UNUSABLE:
                yield target, tw


def point_text(p):
    return "%d %d %d %d %d" % p


def random_point(rng, n, edge=None, cost=False):
    return (edge or rng.randrange(1, n), rng.randrange(256), int(rng.random() < 0.4), int(rng.random() < 0.5),
            rng.choice([0, 0, 100, 3000]) if cost else 0)


def lane_point(m, p, along):
    """(lane, fraction, cost) of a point on the lane along or against its
    edge, or None when a directional point inside its edge drops it."""
    e, pos, directional, heading, cost = p
    if directional and bool(heading) != along and 0 < pos <= 253 and allowed_behind(m, e):
        return None
    lane = (e if along else -e) + m.l.n
    return lane, pos if along else 255 - pos, cost


def lane_points(m, p):
    return [lp for lp in (lane_point(m, p, True), lane_point(m, p, False)) if lp]


def pair_best(m, g, starts, finishes):
    """The least weight from any of starts to any of finishes (point lists)."""
    best = NONE
    sources = {}
    for s in starts:
        for lane, fraction, cost in lane_points(m, s):
            if not m.open(lane):
                continue
            c = cost + (255 - fraction) * m.end_weight(lane) // 255
            for t, tw in usable_turns(m, lane):
                sources[t] = min(sources.get(t, NONE), c + tw)
            for f in finishes:
                for fl, ff, fc in lane_points(m, f):
                    if fl == lane and fraction <= ff:
                        best = min(best, cost + fc + m.lane_weight(lane) * (ff - fraction) // 255)
    for t, c in sources.items():
        g.add_edge("S", t, weight=c)
    dist = nx.single_source_dijkstra_path_length(g, "S") if sources else {}
    if "S" in g:
        g.remove_node("S")
    for f in finishes:
        for lane, fraction, cost in lane_points(m, f):
            if lane in dist:
                best = min(best, dist[lane] + cost + fraction * m.lane_weight(lane) // 255)
    return best if best < NONE else NONE


def check_many(driver, folder, uid, l, rng, name, model, queries):
    g = lane_graph(model)
    cases = []
    for _ in range(queries):
        ns, nf = rng.randint(1, 4), rng.randint(1, 4)
        edges = rng.sample(range(1, l.n), ns + nf)
        starts = [random_point(rng, l.n, e, True) for e in edges[:ns]]
        finishes = [random_point(rng, l.n, e) for e in edges[ns:]]
        if rng.random() < 0.3:  # a finish on a start's edge: one-lane pairs
            finishes[0] = random_point(rng, l.n, starts[0][0])
        cases.append((starts, finishes))
    text = "".join("%d %d %s\n" % (len(s), len(f), " ".join(point_text(p) for p in s + f)) for s, f in cases)
    run = subprocess.run([driver, folder, uid, "m2m", name], input=text, capture_output=True, text=True)
    if run.returncode != 0:
        print("driver failed (%d): %s" % (run.returncode, run.stderr))
        return 1
    failures = found = 0
    for (starts, finishes), line in zip(cases, run.stdout.splitlines()):
        ok, best, si, fi, count = (int(x) for x in line.split())
        want = pair_best(model, g, starts, finishes)
        good = best == want and bool(ok) == (want != NONE)
        if ok:
            found += 1
            good = good and count > 0 and pair_best(model, g, [starts[si]], [finishes[fi]]) == best
        if not good:
            failures += 1
            if failures <= 10:
                print("m2m %s: starts %s finishes %s: engine %s, networkx %d" % (name, starts, finishes, line, want))
    print("m2m %s: %d queries, %d found" % (name, len(cases), found))
    return failures


def check_one_to_many(driver, folder, uid, l, rng, name, model, direction, queries):
    m = model if direction else Reversed(model)
    g = lane_graph(m)
    cases = []
    for _ in range(queries):
        edges = rng.sample(range(1, l.n), 51)
        cases.append((random_point(rng, l.n, edges[0]), [random_point(rng, l.n, e) for e in edges[1:]]))
    text = "".join("%s %d %s\n" % (point_text(s), len(t), " ".join(point_text(p) for p in t)) for s, t in cases)
    run = subprocess.run([driver, folder, uid, "1nn", name, str(direction)], input=text, capture_output=True,
                         text=True)
    if run.returncode != 0:
        print("driver failed (%d): %s" % (run.returncode, run.stderr))
        return 1
    failures = reached = 0
    for (s, targets), line in zip(cases, run.stdout.splitlines()):
        e, p, directional, heading, _ = s
        h = heading if direction else 1 - heading
        arcs, marked = start_arcs(m, (e, p, directional, h))
        hidden = set(marked)
        for t, c in arcs.items():
            if t not in hidden:
                g.add_edge("S", t, weight=c)
        dist = {}
        if "S" in g:
            dist = nx.single_source_dijkstra_path_length(
                g, "S", weight=lambda u, v, d: None if v in hidden else d["weight"])
            g.remove_node("S")
        for t, got in zip(targets, (int(x) for x in line.split())):
            te, tp = t[0], t[1]
            plus, minus = te + l.n, -te + l.n
            want = NONE
            if plus in dist:
                want = min(want, dist[plus] + tp * m.lane_weight(plus) // 255)
            if minus in dist:
                want = min(want, dist[minus] + (255 - tp) * m.lane_weight(minus) // 255)
            want = want if want < NONE else NONE
            reached += want != NONE
            if got != want:
                failures += 1
                if failures <= 10:
                    print("1nn %s direction %d: start %s target %s: engine %d, networkx %d"
                          % (name, direction, s, t, got, want))
    print("1nn %s direction %d: %d queries, %d targets reached" % (name, direction, len(cases), reached))
    return failures


class Yard:
    def __init__(self, l):
        self.lanes, self.n = l.yard_lanes, l.yard_n

    def closed(self, lane):
        return lane not in self.lanes or self.lanes[lane]["byte0"] & 1

    def exit(self, lane):
        return lane in self.lanes and self.lanes[lane]["byte0"] & 2

    def turns(self, lane):
        """The turns a search takes out of lane: none from an exit."""
        if lane not in self.lanes or self.exit(lane):
            return []
        return [t for t, banned in self.lanes[lane]["turns"] if not banned and not self.closed(t)]

    def behind(self, edge):
        lane = edge + self.n
        return bool(self.exit(lane) or self.turns(lane))


def check_yard(driver, folder, uid, l, rng, queries):
    y = Yard(l)
    if not y.lanes:
        print("no yard")
        return 0
    g = nx.DiGraph()
    for lane in y.lanes:
        for t in y.turns(lane):
            g.add_edge(lane, t, weight=y.lanes[lane]["length"])
    edges = sorted({abs(lane - y.n) for lane in y.lanes})
    cases = [random_point(rng, y.n, rng.choice(edges)) for _ in range(queries)]
    run = subprocess.run([driver, folder, uid, "yard"], input="".join(point_text(p) + "\n" for p in cases),
                         capture_output=True, text=True)
    if run.returncode != 0:
        print("driver failed (%d): %s" % (run.returncode, run.stderr))
        return 1
    failures = total = 0
    for (e, p, directional, heading, _), line in zip(cases, run.stdout.splitlines()):
        words = [int(x) for x in line.split()]
        got = list(zip(words[0::2], words[1::2]))
        want, marked, sources = {}, set(), {}
        for lane_edge, fraction, skip in ((e, 255 - p, directional and not heading and y.behind(-e)),
                                          (-e, p, directional and heading and y.behind(e))):
            lane = lane_edge + y.n
            if skip or y.closed(lane):
                continue
            marked.add(lane)
            if y.exit(lane):
                want[lane] = 0
                continue
            for t in y.turns(lane):
                sources[t] = min(sources.get(t, NONE), fraction * y.lanes[lane]["length"] // 255)
        for t, c in sources.items():
            if t not in marked:
                g.add_edge("S", t, weight=c)
        if "S" in g:
            dist = nx.single_source_dijkstra_path_length(
                g, "S", weight=lambda u, v, d: None if v in marked else d["weight"])
            g.remove_node("S")
            for lane, d in dist.items():
                if lane != "S" and y.exit(lane) and lane not in want:
                    want[lane] = d
        total += len(want)
        weights = [w for _, w in got]
        if dict(got) != want or len(got) != len(want) or weights != sorted(weights):
            failures += 1
            if failures <= 10:
                print("yard: start %s: engine %s, networkx %s" % ((e, p, directional, heading), got,
                                                                  sorted(want.items(), key=lambda kv: kv[1])))
    print("yard: %d starts, %d exits reached" % (len(cases), total))
    return failures


def main():
    driver, folder, uid = sys.argv[1], sys.argv[2], sys.argv[3]
    queries = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    l = Listing(folder + "/roads.txt")
    rng = random.Random(70)
    failures = 0
    for name, model in (("dist", DistModel(l)), ("nojam", NoJamModel(l, True))):
        failures += check_many(driver, folder, uid, l, rng, name, model, queries)
        for direction in (1, 0):
            failures += check_one_to_many(driver, folder, uid, l, rng, name, model, direction,
                                          max(5, queries // 20))
    failures += check_yard(driver, folder, uid, l, rng, queries)
    print("failures: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
