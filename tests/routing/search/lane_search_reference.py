"""The point-to-point lane search checked against networkx.

The lane graph is built here from the map writer's listing, not from the
engine: nodes are lanes, an arc leaves a lane for each turn the search may
take, weighing the lane's own weight plus the turn's in the cost model's
integer arithmetic; a source reaches the first lanes through the partial
start and the finish lanes reach a sink through their partial weights. For
random end-point pairs (positions 0-255, directional or not) the engine's
best weight must equal networkx's Dijkstra distance, unreachable pairs must
agree, and loop removal must never make the shortest route's covered length
longer than its cost (to the ends' rounding). Models: lengths, the index's
speeds (U-turns on and off), and jam speeds from a dense store filled with
the cache's speeds and a random jam set (turn avoidance 0 and 32).

Usage: lane_search_reference.py DRIVER MAP_FOLDER UNIQUE_ID [PAIRS]
"""
import random
import subprocess
import sys

import networkx as nx

UNUSABLE = 0xFFFFFF
NONE = 0xFFFFFFFF
COEF = (12, 4, 2, 12)
COEF_OF_CLASS = (2, 1, 0, 3)


class Listing:
    def __init__(self, path):
        self.speed, self.way, self.length, self.lanes = {}, {}, {}, {}
        self.yard_n, self.yard_lanes = 0, {}  # the yard graph's lanes: byte 0, length, (target, banned)
        lane = ylane = None
        with open(path) as f:
            for line in f:
                w = line.split()
                if not w:
                    continue
                if w[0] == "roadgraph":
                    self.n, self.turn_length = int(w[1]), int(w[2])
                elif w[0] == "edge":
                    e, fwd, bwd = int(w[1]), int(w[3]), int(w[4])
                    self.length[e] = int(w[8])
                    for signed, byte in ((e, fwd), (-e, bwd)):
                        self.speed[signed], self.way[signed] = byte >> 1, byte
                elif w[0] == "lane":
                    lane = int(w[1])
                    self.lanes[lane] = (int(w[2]), [])
                elif w[0] == "turn":
                    self.lanes[lane][1].append(tuple(int(x) for x in w[1:5]))
                elif w[0] == "yard":
                    self.yard_n, self.yard_unit = int(w[1]), int(w[3])
                elif w[0] == "ylane":
                    ylane = int(w[1])
                    length = self.yard_unit - 1 + int(w[6]) * self.yard_unit
                    self.yard_lanes[ylane] = {"byte0": int(w[2]), "length": length, "turns": []}
                elif w[0] == "yturn":
                    self.yard_lanes[ylane]["turns"].append((int(w[1]), int(w[2]) != 0))
        assert max(self.length.values()) < 0x100000, "the lengths are not scaled"

    def edge(self, lane):
        return lane - self.n

    def turns(self, lane, uturn):
        """(target, class, no-turn, weight byte) in the cursor's order: the
        U-turn pseudo-turn first when offered."""
        byte0, real = self.lanes.get(lane, (0, []))
        out = []
        if uturn and lane not in (0, self.n):
            out.append((2 * self.n - lane, 3, bool(byte0 & 0x10) and len(real) > 0, 64))
        return out + [(t, c, bool(b), wt) for t, c, b, wt in real]


class DistModel:
    """Lengths; closures by the cache's direction byte; U-turns always."""
    uturn = True

    def __init__(self, l):
        self.l = l

    def open(self, lane):
        return self.l.way.get(self.l.edge(lane), 0) != 0

    def lane_weight(self, lane):
        return self.l.length[abs(self.l.edge(lane))] if self.open(lane) else UNUSABLE

    end_weight = lane_weight

    def turn_weight(self, turn):
        return 0x800000 if turn[2] else 0


class NoJamModel:
    """Time at the cache's speeds in 64ths of a second; closures by the
    lane's closed bit; penalties by turn class."""

    def __init__(self, l, uturn):
        self.l, self.uturn = l, uturn
        tl = l.turn_length  # the lane graph's scale is 255
        self.penalty = [COEF[COEF_OF_CLASS[c]] * tl for c in range(4)]

    def open(self, lane):
        return not (self.l.lanes.get(lane, (0x20, []))[0] & 0x20)

    @staticmethod
    def time(speed, length):
        return min((length << 6) // speed, UNUSABLE) if speed else UNUSABLE

    def lane_weight(self, lane):
        e = self.l.edge(lane)
        way = self.l.way.get(e, 0)
        if way > 1 and not way & 1:  # nasty
            return self.time(2, self.l.length[abs(e)])
        if not self.open(lane):
            return UNUSABLE
        return self.time(self.l.speed[e], self.l.length[abs(e)])

    end_weight = lane_weight

    def turn_weight(self, turn):
        return self.penalty[turn[1]] * turn[3] >> 6


class FullJamModel(NoJamModel):
    """Time at jam speeds of a dense store (smoothing 0): the store starts
    with the cache's speeds in every lane and turn byte, unflagged; a jam on
    a lane sets its byte (flagged) and resets its turn bytes to the speed
    unflagged; a jam on a turn sets that turn's byte (flagged); a jam on the
    U-turn or on no turn stores nothing. A lane costs nothing of its own (the
    way-type share is 0); leaving it through a turn costs the time at the
    turn's speed plus the penalty, which a flagged turn carries only with
    turn avoidance a."""

    def __init__(self, l, uturn, avoidance, jams):
        NoJamModel.__init__(self, l, uturn)
        self.a = avoidance
        self.lane_byte, self.turn_byte = {}, {}
        for lane, (_, real) in l.lanes.items():
            v = l.speed.get(l.edge(lane), 0)
            self.lane_byte[lane] = v
            self.turn_byte[lane] = [v] * len(real)
        for lane, target, speed in jams:
            real = l.lanes.get(lane, (0, []))[1]
            if target == 0:
                self.lane_byte[lane] = speed & 127 | 0x80
                self.turn_byte[lane] = [speed & 127] * len(real)
            elif not (uturn and lane != l.n and target == 2 * l.n - lane):
                for i, t in enumerate(real):
                    if t[0] == target:
                        self.turn_byte[lane][i] = speed & 127 | 0x80
                        break

    def nasty(self, lane):
        way = self.l.way.get(self.l.edge(lane), 0)
        return way > 1 and not way & 1

    def length(self, lane):
        return self.l.length[abs(self.l.edge(lane))]

    def lane_weight(self, lane):
        return self.time(2, self.length(lane)) if self.nasty(lane) else 0

    def end_weight(self, lane):
        if self.nasty(lane):
            return self.time(2, self.length(lane))
        if not self.open(lane):
            return UNUSABLE
        return self.time(self.lane_byte[lane] & 127, self.length(lane))

    def bytes_of(self, lane):
        """The speed bytes of the turns in the cursor's order: the lane's own
        for the U-turn pseudo-turn."""
        return ([self.lane_byte[lane]] if self.uturn and lane not in (0, self.l.n) else []) + self.turn_byte[lane]

    def leave_turns(self, lane):
        """(target, weight) of every turn a search may take out of lane."""
        length, cur = self.length(lane), self.time(self.lane_byte[lane] & 127, self.length(lane))
        for t, b in zip(self.l.turns(lane, self.uturn), self.bytes_of(lane)):
            if t[2] or not self.open(t[0]):
                continue
            if b & 127 == 127:
                w = min(cur, UNUSABLE)
            else:
                p = self.penalty[t[1]] * t[3] >> 6
                w = self.time(b & 127, length)
                if not b & 0x80 or self.a:
                    w += p
                if self.a:
                    w += p * self.a // 255
                w = min(w, UNUSABLE)
            if w < UNUSABLE:
                yield t[0], w


class CompactJamModel(FullJamModel):
    """Jam speeds from a compact store holding the jam set's records alone
    (no turn check: a record on a U-turn target counts): a lane's speed is
    that of its whole-lane record, else of its one record when that is not
    0, else the cache's; a turn takes its record's byte, else the lane's
    speed unflagged, and nothing when the lane's speed is 0."""

    def __init__(self, l, uturn, avoidance, jams):
        NoJamModel.__init__(self, l, uturn)
        self.a = avoidance
        records = {}
        for lane, target, speed in jams:
            records.setdefault(lane, []).append((target, speed & 127 | 0x80))
        self.lane_byte, self.turn_byte = {}, {}
        for lane, (_, real) in l.lanes.items():
            rs = sorted(records.get(lane, []))
            v = l.speed.get(l.edge(lane), 0)
            if rs and rs[0][0] == 0:
                v = rs[0][1] & 127
            elif len(rs) == 1 and rs[0][1] & 127:
                v = rs[0][1] & 127
            by_target = {}
            for t, b in rs:
                by_target.setdefault(t, b)
            self.lane_byte[lane] = v

            def turn(t, v=v, by_target=by_target):
                return 0 if v == 0 else by_target.get(t, v)
            targets = [t[0] for t in l.turns(lane, uturn)]
            self.turn_byte[lane] = [turn(t) for t in targets]

    def bytes_of(self, lane):
        return self.turn_byte[lane]


def random_jams(rng, l):
    jams = []
    for lane, (_, real) in l.lanes.items():
        r = rng.random()
        if r < 0.2:
            jams.append((lane, 0, rng.choice([0, 3, 10, 20, 40, 90, 126])))
        elif r < 0.45 and real:
            jams.append((lane, rng.choice(real)[0], rng.choice([0, 5, 15, 30, 60, 127])))
        elif r < 0.5:
            jams.append((lane, 2 * l.n - lane, 7))
    return jams


def jam_best(m, g, s, f):
    """One pair in a jam model, where passing a finish lane may be cheaper
    than stopping on it: the finish lanes lead only to the sink."""
    arcs, marked = start_arcs(m, s)
    fins = finish_lanes(m, f)
    hidden, stops = set(marked), {lane for lane, _ in fins}
    for t, c in arcs.items():
        if t not in hidden:
            g.add_edge("S", t, weight=c)
    for lane, w in fins:
        if m.open(lane):
            g.add_edge(lane, "T", weight=w)
    try:
        best = nx.dijkstra_path_length(
            g, "S", "T",
            weight=lambda u, v, d: None if v in hidden or (u in stops and v != "T") else d["weight"])
    except (nx.NetworkXNoPath, nx.NodeNotFound):
        best = NONE
    for node in ("S", "T"):
        if node in g:
            g.remove_node(node)
    return min(best, NONE)


def usable_turns(m, lane):
    if hasattr(m, "leave_turns"):
        yield from m.leave_turns(lane)
        return
    for t in m.l.turns(lane, m.uturn):
        if t[2] or not m.open(t[0]):
            continue
        tw = m.turn_weight(t)
        if tw < UNUSABLE:
            yield t[0], tw


def allowed_behind(m, edge):
    return any(True for _ in usable_turns(m, edge + m.l.n))


def lane_graph(m):
    g = nx.DiGraph()
    for lane in m.l.lanes:
        lw = m.lane_weight(lane)
        for t, tw in usable_turns(m, lane):
            w = lw + tw
            if not g.has_edge(lane, t) or g[lane][t]["weight"] > w:
                g.add_edge(lane, t, weight=w)
    return g


def start_arcs(m, s):
    """The source's arcs: the successors of each start lane inserted, and
    the start lanes the search marks (never entered again)."""
    e, p, directional, along = s
    arcs, marked = {}, []
    for lane_edge, fraction, skip in ((e, 255 - p, directional and not along and allowed_behind(m, -e)),
                                      (-e, p, directional and along and allowed_behind(m, e))):
        lane = lane_edge + m.l.n
        if skip or not m.open(lane):
            continue
        marked.append(lane)
        c0 = fraction * m.end_weight(lane) // 255
        for t, tw in usable_turns(m, lane):
            c = c0 + fraction * tw // 255
            arcs[t] = min(arcs.get(t, NONE), c)
    return arcs, marked


def finish_lanes(m, f):
    e, q, directional, along = f
    out = []
    if not (directional and not along and q != 0 and allowed_behind(m, e)):
        out.append((e + m.l.n, q * m.end_weight(e + m.l.n) // 255))
    if not (directional and along and q <= 253 and allowed_behind(m, -e)):
        out.append((-e + m.l.n, (255 - q) * m.end_weight(-e + m.l.n) // 255))
    return out


def best_weights(m, g, s, finishes):
    """For one start, the best weight to every finish (NONE when unreachable):
    networkx's Dijkstra from a source joined to the start's arcs, the marked
    start lanes taken out. A finish lane is never passed through, but with
    these models passing it never helps: its own partial weight is at most
    its whole weight."""
    arcs, marked = start_arcs(m, s)
    for t, c in arcs.items():
        if t not in marked:
            g.add_edge("S", t, weight=c)
    hidden = set(marked)
    dist = {}
    if "S" in g:
        dist = nx.single_source_dijkstra_path_length(
            g, "S", weight=lambda u, v, d: None if v in hidden else d["weight"])
        g.remove_node("S")
    out = []
    for f in finishes:
        best = NONE
        for lane, w in finish_lanes(m, f):
            if lane in dist and m.open(lane):
                best = min(best, dist[lane] + w)
        out.append(best if best <= NONE else NONE)
    return out


def random_point(rng, n):
    return (rng.randrange(1, n), rng.randrange(256), rng.random() < 0.5, rng.random() < 0.5)


def check_jam_models(driver, folder, uid, l, rng, pairs):
    """The full jam model with a random jam set, turn avoidance 0 and 32,
    U-turns on and off; one search per pair."""
    import os
    import tempfile
    failures = 0
    jams = random_jams(rng, l)
    with tempfile.NamedTemporaryFile("w", suffix=".jams", delete=False) as f:
        f.write("".join("%d %d %d\n" % j for j in jams))
        path = f.name
    try:
        for kind, avoidance, uturns in (("full", 0, 255), ("full", 32, 255), ("full", 0, 0), ("compact", 0, 255),
                                        ("compact", 32, 0)):
            model = FullJamModel if kind == "full" else CompactJamModel
            m = model(l, uturns != 0, avoidance, jams)
            g = lane_graph(m)
            cases = []
            while len(cases) < pairs:
                s, f = random_point(rng, l.n), random_point(rng, l.n)
                if s[0] != f[0]:
                    cases.append((s, f))
            text = "".join("%d %d %d %d %d %d %d %d\n" % (s + f) for s, f in cases)
            run = subprocess.run([driver, folder, uid, kind, str(uturns), str(avoidance), path], input=text,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print("driver failed (%d): %s" % (run.returncode, run.stderr))
                return 1
            got = [int(line.split()[0]) for line in run.stdout.splitlines()]
            reachable = 0
            for (s, f), best in zip(cases, got):
                want = jam_best(m, g, s, f)
                reachable += want != NONE
                if best != want:
                    failures += 1
                    if failures <= 10:
                        print("%s a %d uturns %d: start %s finish %s: engine %d, networkx %d"
                              % (kind, avoidance, uturns, s, f, best, want))
            print("%s jams (avoidance %d, U-turns %d): %d pairs, %d reachable" % (kind, avoidance, uturns,
                                                                                 len(cases), reachable))
    finally:
        os.unlink(path)
    return failures


def main():
    driver, folder, uid = sys.argv[1], sys.argv[2], sys.argv[3]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
    l = Listing(folder + "/roads.txt")
    rng = random.Random(69)
    failures = 0
    for name, model, uturns in (("dist", DistModel(l), 255), ("nojam", NoJamModel(l, True), 255),
                                ("nojam", NoJamModel(l, False), 0)):
        g = lane_graph(model)
        starts = [random_point(rng, l.n) for _ in range(max(1, pairs // 100))]
        cases, expected = [], []
        for s in starts:
            finishes = [f for f in (random_point(rng, l.n) for _ in range(100)) if f[0] != s[0]]
            cases += [(s, f) for f in finishes]
            expected += best_weights(model, g, s, finishes)
        text = "".join("%d %d %d %d %d %d %d %d\n" % (s + f) for s, f in cases)
        run = subprocess.run([driver, folder, uid, name, str(uturns)], input=text, capture_output=True, text=True)
        if run.returncode != 0:
            print("driver failed (%d): %s" % (run.returncode, run.stderr))
            return 1
        got = [tuple(int(x) for x in line.split()) for line in run.stdout.splitlines()]
        assert len(got) == len(cases), "the driver answered %d of %d pairs" % (len(got), len(cases))
        reachable = 0
        for (s, f), want, (best, covered, count) in zip(cases, expected, got):
            ok = best == want
            if name == "dist" and want != NONE:
                ok = ok and covered <= best + 2
            if want != NONE:
                reachable += 1
                ok = ok and count > 0
            else:
                ok = ok and count == 0
            if not ok:
                failures += 1
                if failures <= 10:
                    print("%s uturns %d: start %s finish %s: engine best %d covered %d count %d, networkx %d"
                          % (name, uturns, s, f, best, covered, count, want))
        print("%s (U-turns %d): %d pairs, %d reachable" % (name, uturns, len(cases), reachable))
    failures += check_jam_models(driver, folder, uid, l, rng, max(10, pairs // 20))
    print("failures: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
