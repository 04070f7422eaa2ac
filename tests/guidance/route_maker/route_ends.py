"""Route ends for the networkx references of the route maker: a point on an
edge, or a junction, which belongs to every edge meeting there.

A junction end with more than one such edge end makes the maker search
many-to-many, which weighs a plain start as its own search does: the rest of
the start lane, then each turn out of it whole (the one-to-one search scales
that turn by the part of the lane left).

The driver (route_onmap_driver) prints an end as EDGE POSITION DIRECTIONAL
HEADING; an end on a junction as one edge end there (position 0 or 255) with
DIRECTIONAL 2. A junction start may leave by any edge end on its node, a
junction finish arrive by any: each is one directional point at that edge
end, and the search ends are all of them together.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "search"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "graph"))
import lane_search_reference as ref  # noqa: E402
import nearest_search_reference as many  # noqa: E402
import router_graph_reference as rg  # noqa: E402


class Nodes:
    """Every edge's end nodes (map units) from the listing, and the edge ends
    on each node."""

    def __init__(self, folder):
        self.ends, self.at = {}, {}
        with open(os.path.join(folder, "roads.txt")) as f:
            for line in f:
                w = line.split()
                if w and w[0] == "points" and int(w[2]) >= 2:
                    xy = [int(v) for v in w[3:]]
                    e = int(w[1])
                    self.ends[e] = ((xy[0], xy[1]), (xy[-2], xy[-1]))
        for e, (a, b) in self.ends.items():
            self.at.setdefault(a, []).append((e, 0))
            self.at.setdefault(b, []).append((e, 255))

    def node(self, edge, position):
        return self.ends[edge][0 if position == 0 else 1]


def parse(words):
    """(edge, position, directional, heading) of four driver words; for a
    junction directional is the string "junction"."""
    e, p = int(words[0]), int(words[1])
    if words[2] == "2":
        return (e, p, "junction", False)
    return (e, p, words[2] == "1", words[3] == "1")


def is_junction(end):
    return end[2] == "junction"


def points(nodes, end, start, any_direction=False):
    """The points an end stands for: on a junction directional ones, or
    undirected where every way is open."""
    if not is_junction(end):
        return [end]
    out = []
    for e, p in nodes.at[nodes.node(end[0], end[1])]:
        # a start leaves the node, a finish arrives at it
        out.append((e, p, not any_direction, (p == 0) == start and not any_direction))
    return out


def many_start_arcs(m, s):
    """A plain start as the many-to-many search leaves it."""
    arcs, marked = {}, []
    for lane, fraction, _ in many.lane_points(m, (s[0], s[1], int(s[2]), int(s[3]), 0)):
        if not m.open(lane):
            continue
        marked.append(lane)
        c0 = (255 - fraction) * m.end_weight(lane) // 255
        for t, tw in ref.usable_turns(m, lane):
            arcs[t] = min(arcs.get(t, ref.NONE), c0 + tw)
    return arcs, marked


def searched_many(m, nodes, s, f):
    """Whether the maker searches many-to-many: a junction end with more than
    one edge end it may leave or reach by (open by the cache's direction,
    every one where every way is open)."""
    free = getattr(m, "any_direction", False)
    for end, start in ((s, True), (f, False)):
        if is_junction(end):
            pts = points(nodes, end, start, free)
            count = len(pts) if free else sum(
                m.l.way.get(p[0] if p[3] else -p[0], 0) != 0 for p in pts)
            if count > 1:
                return True
    return False


def arcs_of(m, pts, many_to_many=False):
    if many_to_many and len(pts) == 1 and not is_junction(pts[0]):
        return many_start_arcs(m, pts[0])
    arcs, marked = {}, []
    for s in pts:
        a, mk = ref.start_arcs(m, s)
        for t, c in a.items():
            arcs[t] = min(arcs.get(t, ref.NONE), c)
        marked += mk
    return arcs, marked


def fins_of(m, pts):
    fins = {}
    for f in pts:
        for lane, w in ref.finish_lanes(m, f):
            fins[lane] = min(fins.get(lane, ref.NONE), w)
    return list(fins.items())


def direct(m, starts, finishes):
    """Junction to junction along one edge: the whole lane's weight, and its
    signed edge; (NONE, None) when no edge joins them."""
    best = (ref.NONE, None)
    lefts = {s[0] if s[1] == 0 else -s[0] for s in starts}
    for f in finishes:
        e = f[0] if f[1] == 255 else -f[0]
        if e in lefts and m.open(e + m.l.n):
            best = min(best, (m.end_weight(e + m.l.n), e))
    return best


def shares_edge(nodes, s, f):
    """Ends that lie on one edge (a junction on every edge meeting there);
    the lane graph's reference joins different edges only."""
    if is_junction(s) and is_junction(f):
        return False
    a = {p[0] for p in points(nodes, s, True)}
    b = {p[0] for p in points(nodes, f, False)}
    return bool(a & b)


def best(m, g, nodes, s, f):
    """networkx's best cost between two ends and its route."""
    free = getattr(m, "any_direction", False)
    sp, fp = points(nodes, s, True, free), points(nodes, f, False, free)
    arcs, marked = arcs_of(m, sp, searched_many(m, nodes, s, f))
    cost, route = rg.best_between(m, g, arcs, marked, fins_of(m, fp))
    if is_junction(s) and is_junction(f):
        one, e = direct(m, sp, fp)
        if one < cost:
            cost, route = one, [e]
    return cost, route


def path_cost(m, g, nodes, s, f, edges):
    """What the piece's signed edges cost in the model; None when the model
    has no such route between the ends."""
    free = getattr(m, "any_direction", False)
    sp, fp = points(nodes, s, True, free), points(nodes, f, False, free)
    if len(edges) == 1 and is_junction(s) and is_junction(f):
        ways = [(direct(m, sp, [p])) for p in fp if p[0] == abs(edges[0])]
        costs = [one for one, e in ways if e == edges[0]]
        return min(costs) if costs else None
    return rg.path_cost_between(m, g, arcs_of(m, sp, searched_many(m, nodes, s, f))[0], fins_of(m, fp), edges)


def verdict(m, g, nodes, s, f, ok, edges, banned, closed=frozenset()):
    """What is wrong with the driver's answer for one pair (None: nothing),
    and whether a piece was priced: made exactly where networkx joins the
    ends, at networkx's best cost, without a banned turn or a street in
    closed."""
    want, path = best(m, g, nodes, s, f)
    if want == ref.NONE:
        return ("a piece where networkx finds no route" if ok else None), False
    if not ok:
        return "no piece, networkx finds %d by %s" % (want, path), False
    price = path_cost(m, g, nodes, s, f, edges)
    used = [t for t in zip(edges, edges[1:]) if t in banned]
    shut = [e for e in edges if abs(e) in closed]
    if used:
        return "banned turns %s" % used, True
    if shut:
        return "streets closed to cars %s" % shut, True
    if price != want:
        return "costs %s, networkx %d by %s" % (price, want, path), True
    return None, True
