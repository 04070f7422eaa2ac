"""Route ends placed exactly on junctions, priced against networkx.

A point on a junction belongs to every edge meeting there: a start may
leave by any of them, a finish arrive by any (route_ends). The driver
(route_onmap_driver) must take both ends as junctions, and each piece it
makes must cost networkx's best between the two ends on the writer's
listing, fastest (route type 0) and shortest (1), without a banned turn;
where networkx joins nothing there is no piece.

Cases: a table of junction kinds found on the map (where a one-way edge
starts, where one ends, a dead end, where two one-ways of a divided road
meet, a roundabout entry), each routed to and from a fixed well-joined
junction; seeded pairs of random junctions; and seeded pairs of a junction
and a point off a road, the plain end weighed as the many-to-many search
weighs it (route_ends).

Usage: route_junction_reference.py DRIVER MAP.vxmap LISTING_FOLDER PAIRS OSM
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "search"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "graph"))
import lane_search_reference as ref  # noqa: E402
import route_cost_reference as cost  # noqa: E402
import route_ends  # noqa: E402
import route_onmap_reference as onmap  # noqa: E402
import router_graph_reference as rg  # noqa: E402


def directions(folder):
    """Each edge's open senses from the listing: (along, against)."""
    out = {}
    with open(os.path.join(folder, "roads.txt")) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "edge":
                out[int(w[1])] = (int(w[3]) != 0, int(w[4]) != 0)
    return out


def kinds(nodes, senses, roundabout):
    """The first node (in coordinate order) of each kind of the table."""
    def leaving(e, p):
        return senses[e][0] if p == 0 else senses[e][1]

    def arriving(e, p):
        return senses[e][1] if p == 0 else senses[e][0]

    def one_way(e):
        return senses[e][0] != senses[e][1]

    tests = {
        "a one-way edge starts": lambda at: len(at) >= 2 and any(one_way(e) and leaving(e, p) for e, p in at),
        "a one-way edge ends": lambda at: len(at) >= 2 and any(one_way(e) and arriving(e, p) for e, p in at),
        "a dead end": lambda at: len(at) == 1 and all(senses[at[0][0]]),
        "two one-ways of a divided road": lambda at: len(at) == 3 and sum(
            one_way(e) and leaving(e, p) for e, p in at) == 1 and sum(one_way(e) and arriving(e, p) for e, p in at) == 1,
        "a roundabout entry": lambda at: any(e in roundabout for e, _ in at) and any(
            e not in roundabout and any(senses[e]) for e, _ in at),
    }
    found = {}
    for node in sorted(nodes.at):
        at = [(e, p) for e, p in nodes.at[node] if any(senses[e])]
        for name, test in tests.items():
            if name not in found and node not in found.values() and at and test(at):
                found[name] = node
    return found


def hub(nodes, senses):
    """A junction of four or more two-way edges, the first in coordinate order."""
    return next(n for n in sorted(nodes.at) if sum(all(senses[e]) for e, _ in nodes.at[n]) >= 4)


def check(name, model, driver, vxmap, route_type, cases, nodes, banned):
    g = ref.lane_graph(model)
    got = cost.run(driver, vxmap, route_type, ["%.2f %.2f %.2f %.2f" % (a + b) for _, a, b in cases])
    failures = 0
    for (label, a, b), w in zip(cases, got):
        s, f = route_ends.parse(w[1:5]), route_ends.parse(w[5:9])
        ok, edges = w[0] == "1", [int(x) for x in w[17:]]
        problem = None
        # Nodes are whole map units; a point off a road may lie near one too.
        on = [isinstance(p[0], int) for p in (a, b)]
        if any(o and not route_ends.is_junction(e) for o, e in zip(on, (s, f))):
            problem = "an end not taken as its junction (%s, %s)" % (s, f)
        elif any(o and nodes.node(e[0], e[1]) != p for o, e, p in zip(on, (s, f), (a, b))):
            problem = "another junction taken (%s, %s)" % (s, f)
        else:
            problem, _ = route_ends.verdict(model, g, nodes, s, f, ok, edges, banned)
        if problem:
            failures += 1
            if failures <= 8:
                print("%s %s: %s -> %s: %s; piece %s" % (name, label, a, b, problem, edges))
    print("%s: %d pairs, %d failures" % (name, len(cases), failures))
    return failures


def main():
    driver, vxmap, folder, pairs, osm = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
    nodes, senses = route_ends.Nodes(folder), directions(folder)
    tags = cost.way_tags(osm)
    roundabout = {e for e, w in cost.edge_ways(folder).items() if tags[w].get("junction") in ("roundabout", "circular")}
    table = kinds(nodes, senses, roundabout)
    centre = hub(nodes, senses)
    cases = []
    for label, node in sorted(table.items()):
        print("%s: %s" % (label, node))
        cases += [(label + ", from", node, centre), (label + ", to", centre, node)]
    missing = 5 - len(table)
    rng = random.Random(105)
    usable = sorted(n for n, at in nodes.at.items() if any(any(senses[e]) for e, _ in at))
    cases += [("random",) + tuple(rng.sample(usable, 2)) for _ in range(pairs)]
    # A junction and a point off a road: the search many-to-many with one
    # plain end.
    lines = onmap.points(folder)
    for k in range(pairs // 4):
        ends = (rng.choice(usable), onmap.near_road(rng, lines))
        cases.append(("mixed",) + (ends if k % 2 else ends[::-1]))
    base = rg.listing(folder)
    banned = cost.banned_turns(base)
    failures = check("fastest", ref.NoJamModel(base, True), driver, vxmap, 0, cases, nodes, banned)
    failures += check("shortest", ref.DistModel(base), driver, vxmap, 1, cases, nodes, banned)
    if missing:
        print("%d kinds of the table not found on the map" % missing)
    print("failures: %d" % (failures + missing))
    return 1 if failures or missing else 0


if __name__ == "__main__":
    sys.exit(main())
