"""The route graph's searches checked against networkx.

The lane graph and the cost models are those of the lane search's reference
(tests/routing/search/lane_search_reference.py), over the map writer's
listing as the route graph loads it: the nasty directions closed and the
lanes' closed bits following. For random end-point pairs the engine's route
(dijkstra_nn of a fresh graph, through router_graph_driver) must cost, in
the reference model, what networkx finds best:
- without jams (the index's speeds);
- after a live jam file from the jam writer closing one direction of a
  street the first route drove: the route no longer drives it;
- after that direction is bypassed with no live jams: the same;
- with a forecast date in the writer's Monday rush-hour slot: the
  statistic slow-downs, restated here from the writer's rule, change
  routes where the reference says they must.

Usage: router_graph_reference.py DRIVER MAP.vxmap LISTING_FOLDER [PAIRS]
"""
import contextlib
import copy
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "search"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "jam_writer"))
import jam_writer  # noqa: E402
import networkx as nx  # noqa: E402
import lane_search_reference as ref  # noqa: E402

NONE = ref.NONE
JAM_DATE = 46000.5
# Monday 2026-12-28 08:30 in the statistics' zone: slot 8 of the second
# part of the year.
RUSH_DAY, RUSH_HOUR, RUSH_SLOT = 46384.0, 8.5, 8
CAR_ROADS = {2, 3, 9, 11, 16, 17}
COMPACT_LIMIT = 2048


def rush_date(path):
    """The forecast date (days, UTC) of the rush hour in the zone the
    statistics file keeps (minutes east of UTC, in the listing's "jams" line)."""
    with open(path) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "jams":
                return RUSH_DAY + (RUSH_HOUR * 60 - int(w[4])) / 1440.0
    raise SystemExit("no jam statistics listed")


def read_edges(path):
    """Per edge: way type, marker, flags, and the writer's direction bytes."""
    out = {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "edge":
                own = int(w[6], 16)
                out[int(w[1])] = ((own >> 24) & 31, (own >> 19) & 31, int(w[5]), int(w[3]), int(w[4]))
    return out


def prepare(l, lane=None):
    """PrepareNasty (a nasty or speedless direction closes), then the lanes'
    closed bits as syncronize sets them; `lane`, when given, closed too."""
    for e, b in list(l.way.items()):
        if b & 1 == 0 or b == 1 or (lane is not None and e == lane - l.n):
            l.way[e], l.speed[e] = 0, 0
    for ln, (byte0, turns) in list(l.lanes.items()):
        closed = l.way.get(ln - l.n, 0) == 0
        l.lanes[ln] = ((byte0 & ~0x20) | (0x20 if closed else 0), turns)
    return l


def listing(folder):
    return prepare(ref.Listing(folder + "/roads.txt"))


def closed_copy(l, lane):
    """The listing with one more direction closed, as a refresh closing it
    leaves the index."""
    c = copy.copy(l)
    c.way, c.speed, c.lanes = dict(l.way), dict(l.speed), dict(l.lanes)
    c.way[lane - l.n] = c.speed[lane - l.n] = 0
    byte0, turns = c.lanes.get(lane, (0, []))
    c.lanes[lane] = (byte0 | 0x20, turns)
    return c


def one_record_model(m0, l, lane, speed):
    """The compact model of a single whole-lane record: m0 (the model of no
    records) but at `lane`, whose bytes the model's own rules give."""
    view = copy.copy(l)
    view.lanes = {lane: l.lanes.get(lane, (0, []))}
    one = ref.CompactJamModel(view, True, 0, [(lane, 0, speed)])
    m = copy.copy(m0)
    m.l = l
    m.lane_byte, m.turn_byte = dict(m0.lane_byte), dict(m0.turn_byte)
    m.lane_byte.update(one.lane_byte)
    m.turn_byte.update(one.turn_byte)
    return m


def rush_jams(l, edges):
    """The writer's rule for a rush-hour slot: every 5th open direction of
    the main car roads at (2 + slot mod 3) / 5 of its speed."""
    jams = []
    for e, (way_type, _, _, fwd, bwd) in sorted(edges.items()):
        if way_type not in CAR_ROADS:
            continue
        for signed, byte in ((e, fwd), (-e, bwd)):
            if byte & 1 == 0 or (abs(signed) + (signed < 0)) % 5:
                continue
            jams.append((signed + l.n, 0, max(1, (byte >> 1) * (2 + RUSH_SLOT % 3) // 5) | 0x80))
    return jams


def jam_model(l, jams):
    model = ref.CompactJamModel if len(jams) <= COMPACT_LIMIT else ref.FullJamModel
    return model(l, True, 0, jams)


def best(m, g, s, f):
    """networkx's best cost and its route (signed edges), as jam_best finds
    it: the finish lanes lead only to the sink."""
    arcs, marked = ref.start_arcs(m, s)
    return best_between(m, g, arcs, marked, ref.finish_lanes(m, f))


def best_between(m, g, arcs, marked, fins):
    """best from the start's arcs (its marked lanes never entered) to the
    finish lanes (lane, partial weight)."""
    hidden, stops = set(marked), {lane for lane, _ in fins}
    g.add_weighted_edges_from(("S", t, c) for t, c in arcs.items() if t not in hidden)
    g.add_weighted_edges_from((lane, "T", w) for lane, w in fins if m.open(lane))

    def weight(u, v, d):
        return None if v in hidden or (u in stops and v != "T") else d["weight"]
    try:
        cost, path = nx.single_source_dijkstra(g, "S", "T", weight=weight)
        route = [lane - m.l.n for lane in path[1:-1]]
    except (nx.NetworkXNoPath, nx.NodeNotFound):
        cost, route = NONE, []
    for node in ("S", "T"):
        if node in g:
            g.remove_node(node)
    return min(cost, NONE), route


def full_length(l, route):
    return sum(l.length[abs(e)] for e in route[1:-1])


def path_cost(m, g, s, f, edges):
    """What the route costs in the model: the start's partial arcs, the
    lanes and turns between, the finish's partial weight; None when the
    model has no such route."""
    return path_cost_between(m, g, ref.start_arcs(m, s)[0], ref.finish_lanes(m, f), edges)


def path_cost_between(m, g, arcs, fins, edges):
    """path_cost from the start's arcs to the finish lanes (lane, partial
    weight)."""
    lanes = [e + m.l.n for e in edges]
    if len(lanes) < 2:
        return None
    if lanes[1] not in arcs:
        return None
    cost = arcs[lanes[1]]
    for a, b in zip(lanes[1:-1], lanes[2:]):
        if not g.has_edge(a, b):
            return None
        cost += g[a][b]["weight"]
    finish = dict(fins)
    if lanes[-1] not in finish or not m.open(lanes[-1]):
        return None
    return cost + finish[lanes[-1]]


@contextlib.contextmanager
def patched(g, m, lane, closed):
    """The jam-free compact graph as model m has it, where m differs only at
    `lane` (its arcs out, and the arcs into it when it is closed); put back
    after."""
    out = [(lane, t, dict(d)) for t, d in g[lane].items()] if lane in g else []
    into = [(u, lane, dict(d)) for u, _, d in g.in_edges(lane, data=True)] if closed and lane in g else []
    g.remove_edges_from([(u, v) for u, v, _ in out + into])
    lw = m.lane_weight(lane)
    added = []
    if not closed:
        for t, tw in ref.usable_turns(m, lane):
            if not g.has_edge(lane, t) or g[lane][t]["weight"] > lw + tw:
                g.add_edge(lane, t, weight=lw + tw)
                added.append((lane, t))
    try:
        yield g
    finally:
        g.remove_edges_from(added)
        g.add_edges_from(out + into)


def run(driver, vxmap, lines):
    out = subprocess.run([driver, vxmap], input="".join(l + "\n" for l in lines), capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit("driver failed (%d): %s" % (out.returncode, out.stderr))
    routes = [[int(x) for x in line.split()] if line.strip() != "-" else [] for line in out.stdout.splitlines()]
    assert len(routes) == len(lines), "the driver answered %d of %d cases" % (len(routes), len(lines))
    return routes


def point(p):
    return "%d %d %d %d" % (p[0], p[1], int(p[2]), int(p[3]))


class Checker:
    def __init__(self):
        self.failures = 0
        self.shortened = 0

    def expect(self, ok, text):
        if not ok:
            self.failures += 1
            if self.failures <= 12:
                print(text)

    def route(self, name, m, g, s, f, route):
        """The engine's route costs networkx's best, or is networkx's best
        route shortened by the search's loop removal (same ends, less
        length between them)."""
        want, path = best(m, g, s, f)
        if want == NONE:
            self.expect(not route, "%s %s -> %s: engine %s, networkx no route" % (name, s, f, route))
            return want
        got = path_cost(m, g, s, f, route)
        # networkx's route starts on the start lane's successor; loop
        # removal only ever shortens what lies between the ends.
        if got != want and len(route) > 1 and path and abs(route[-1]) == abs(path[-1]) \
                and full_length(m.l, route) < full_length(m.l, route[:1] + path):
            self.shortened += 1
            return want
        self.expect(got == want, "%s %s -> %s: engine %s costs %s, networkx %d by %s" % (name, s, f, route, got, want,
                                                                                       path))
        return want


def main():
    driver, vxmap, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    rng = random.Random(72)
    edges = read_edges(folder + "/roads.txt")
    # The default preferences close nothing on these maps (no closed flag,
    # side way, fuel station or parking marker; paid roads are taken).
    assert not [e for e, (_, mk, fl, _, _) in edges.items() if fl & 0x20 or mk in (2, 16, 22)]
    base = listing(folder)
    plain = ref.NoJamModel(base, True)
    plain_g = ref.lane_graph(plain)
    check = Checker()

    cases = []
    while len(cases) < pairs:
        s, f = ref.random_point(rng, base.n), ref.random_point(rng, base.n)
        if s[0] != f[0]:
            cases.append((s, f))
    routes = run(driver, vxmap, ["plain %s %s" % (point(s), point(f)) for s, f in cases])
    for (s, f), r in zip(cases, routes):
        check.route("plain", plain, plain_g, s, f, r)
    print("plain: %d pairs, %d routed" % (len(cases), sum(1 for r in routes if r)))

    # A middle direction of each route of three edges or more, closed by a
    # jam file and, apart, bypassed.
    tmp = tempfile.mkdtemp()
    lines, meta = [], []
    for k, ((s, f), r) in enumerate(zip(cases, routes)):
        if len(r) < 3:
            continue
        e = r[len(r) // 2]
        path = os.path.join(tmp, "closure%d.jam" % k)
        with open(path, "wb") as out:
            out.write(jam_writer.write_v5([(e, 0, 0, 0)], JAM_DATE, [2, 2, 1, 0], 1))
        lines.append("jams %s %r %s %s" % (path, JAM_DATE, point(s), point(f)))
        lines.append("bypass %d %s %s" % (e, point(s), point(f)))
        meta.append((s, f, e))
    after = run(driver, vxmap, lines)
    m0 = jam_model(base, [])
    jam_g = ref.lane_graph(m0)
    for (s, f, e), closed, bypassed in zip(meta, after[0::2], after[1::2]):
        lane = e + base.n
        m = one_record_model(m0, closed_copy(base, lane), lane, 0 | 0x80)
        with patched(jam_g, m, lane, True) as g:
            check.route("closed %d" % e, m, g, s, f, closed)
        check.expect(e not in closed, "closed %d still driven: %s" % (e, closed))
        m = one_record_model(m0, base, lane, 1 | 0x80)
        with patched(jam_g, m, lane, False) as g:
            check.route("bypassed %d" % e, m, g, s, f, bypassed)
    for name in os.listdir(tmp):
        os.unlink(os.path.join(tmp, name))
    os.rmdir(tmp)
    print("closed and bypassed: %d routes" % len(meta))

    jams = rush_jams(base, edges)
    rush = jam_model(base, jams)
    rush_g = ref.lane_graph(rush)
    date = rush_date(folder + "/roads.txt")
    forecast = run(driver, vxmap, ["forecast %r %s %s" % (date, point(s), point(f)) for s, f in cases])
    predicted = changed = 0
    for (s, f), r, p in zip(cases, forecast, routes):
        want = check.route("rush", rush, rush_g, s, f, r)
        plain_best, plain_path = best(plain, plain_g, s, f)
        if want != NONE and plain_path:
            # networkx's plain route is no longer best in the rush hour.
            predicted += path_cost(rush, rush_g, s, f, [s[0]] + plain_path) != want
            changed += r != p
    check.expect(changed >= min(predicted, 1), "no route changed where the reference changes %d" % predicted)
    print("rush hour (%d slow-downs): %d routes the reference changes, %d changed" % (len(jams), predicted, changed))
    print("routes shortened by loop removal: %d" % check.shortened)
    print("failures: %d" % check.failures)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
