"""Route pieces of the route maker priced against networkx, in every model.

Seeded points near the roads of a map our writer made go to the driver
(route_onmap_driver), which snaps both ends as the maker does (nearest edge,
no heading, open edges only) and makes the piece between them with the
route type asked: 0 fastest (the index's speeds, no jams), 1 shortest, 2
shortest ignoring closures and banned turns. The piece's edges are priced
here, in the model of its route type over the writer's listing as the
route graph loads it (tests/routing/graph/router_graph_reference.py): the
start's partial arcs, each lane and turn between, the finish's part. That
price must be networkx's best between the snapped ends: loop removal or
anything else after the search may not make a route dearer. With
restrictions heeded no piece may take a banned turn, nor any street the
OSM data closes to cars (closed_to_cars). An end on a junction may
leave or arrive by any edge meeting there (route_ends). Pairs snapped to one
edge are left out (the lane graph's reference joins different edges).

Usage: route_cost_reference.py DRIVER MAP.vxmap LISTING_FOLDER PAIRS OSM
"""
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "search"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "graph"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "map_writer"))
import lane_search_reference as ref  # noqa: E402
import osm_source  # noqa: E402
import route_ends  # noqa: E402
import route_onmap_reference as onmap  # noqa: E402
import router_graph_reference as rg  # noqa: E402


class FreeModel(ref.DistModel):
    """Lengths, every lane open and every turn allowed (route type 2)."""
    any_direction = True

    def open(self, lane):
        return lane in self.l.lanes

    def leave_turns(self, lane):
        for t in self.l.turns(lane, True):
            if self.open(t[0]):
                yield t[0], 0


CLOSED = {"no", "private", "agricultural", "forestry"}
FOOT_WAYS = {"footway", "path", "bridleway", "cycleway", "pedestrian", "steps"}


def closed_to_cars(tags):
    """The OSM rule for a car, restated apart from the writer: ways for feet
    and bicycles; the most specific of motorcar, motor_vehicle, vehicle and
    access saying no, private, agricultural or forestry; a track unless such
    a tag lets cars on."""
    if tags.get("highway") in FOOT_WAYS:
        return True
    access = next((tags[k] for k in ("motorcar", "motor_vehicle", "vehicle", "access") if k in tags), None)
    if access in CLOSED:
        return True
    return tags.get("highway") == "track" and access in (None, "unknown")


def way_tags(path):
    """Every way's tags by its id, as the extract holds them."""
    _, _, ways, _ = osm_source.read_elements(path)
    return {wid: tags for wid, (_, tags) in ways.items()}


def edge_ways(folder):
    """The OSM way of every edge, from the listing."""
    road_of, way_of = {}, {}
    with open(folder + "/roads.txt") as f:
        for line in f:
            w = line.split()
            if w and w[0] == "edge":
                road_of[int(w[1])] = int(w[2])
            elif w and w[0] == "osmway":
                way_of[int(w[1])] = int(w[2])
    return {e: way_of[r] for e, r in road_of.items()}


def banned_turns(l):
    """Signed (from, to) edge pairs the listing bans, the U-turn pseudo turns
    of lanes whose U-turn is banned among them."""
    out = set()
    for lane, (byte0, real) in l.lanes.items():
        for t, _, banned, _ in real:
            if banned:
                out.add((lane - l.n, t - l.n))
        if byte0 & 0x10 and real:
            out.add((lane - l.n, l.n - lane))
    return out


def run(driver, vxmap, route_type, lines):
    out = subprocess.run([driver, vxmap, str(route_type)], input="".join(x + "\n" for x in lines),
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit("driver failed (%d): %s" % (out.returncode, out.stderr))
    got = [line.split() for line in out.stdout.splitlines()]
    assert len(got) == len(lines), "the driver answered %d of %d pairs" % (len(got), len(lines))
    return got


def check(name, model, driver, vxmap, route_type, cases, banned, nodes, closed=frozenset()):
    g = ref.lane_graph(model)
    got = run(driver, vxmap, route_type, ["%.2f %.2f %.2f %.2f" % (a + b) for a, b in cases])
    failures = priced = 0
    for (a, b), w in zip(cases, got):
        s, f = route_ends.parse(w[1:5]), route_ends.parse(w[5:9])
        if route_ends.shares_edge(nodes, s, f):
            continue
        ok, edges = w[0] == "1", [int(x) for x in w[17:]]
        problem, was_priced = route_ends.verdict(model, g, nodes, s, f, ok, edges, banned, closed)
        priced += was_priced
        if problem:
            failures += 1
            if failures <= 8:
                print("%s %s -> %s (start %s, finish %s): %s; piece %s" % (name, a, b, s, f, problem, edges))
    print("%s: %d pairs, %d priced, %d failures" % (name, len(cases), priced, failures))
    return failures


def main():
    driver, vxmap, folder, pairs, osm = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
    rng = random.Random(105)
    lines = onmap.points(folder)
    cases = [(onmap.near_road(rng, lines), onmap.near_road(rng, lines)) for _ in range(pairs)]
    base = rg.listing(folder)
    nodes = route_ends.Nodes(folder)
    banned = banned_turns(base)
    tags = way_tags(osm)
    closed = frozenset(e for e, w in edge_ways(folder).items() if closed_to_cars(tags[w]))
    print("%d edges closed to cars" % len(closed))
    failures = check("fastest", ref.NoJamModel(base, True), driver, vxmap, 0, cases, banned, nodes, closed)
    failures += check("shortest", ref.DistModel(base), driver, vxmap, 1, cases, banned, nodes, closed)
    failures += check("unrestricted", FreeModel(base), driver, vxmap, 2, cases, set(), nodes)
    print("failures: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
