"""Route pieces of the route maker checked against networkx.

Random points near the roads of a map our writer made go to the driver
(route_onmap_driver), which makes the shortest piece between each pair and
prints the snapped ends, the records' covered length and the piece's
length. The lane graph and the length model are those of the lane search's
reference over the writer's listing, as the route graph loads it
(tests/routing/graph/router_graph_reference.py): networkx's best length
between the snapped ends must be the piece's covered length (to the ends'
rounding), and the piece's length that in metres; a pair networkx cannot
join gets no piece. Pairs snapped to one edge are left out.

Usage: route_onmap_reference.py DRIVER MAP.vxmap LISTING_FOLDER [PAIRS]
"""
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "search"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "routing", "graph"))
import lane_search_reference as ref  # noqa: E402
import route_ends  # noqa: E402
import router_graph_reference as rg  # noqa: E402


def points(folder):
    """Every edge's points, in map units, from the listing."""
    out = []
    with open(folder + "/roads.txt") as f:
        for line in f:
            w = line.split()
            if w and w[0] == "points" and int(w[2]) >= 2:
                xy = [int(v) for v in w[3:]]
                out.append(list(zip(xy[0::2], xy[1::2])))
    return out


def near_road(rng, lines):
    pts = rng.choice(lines)
    k = rng.randrange(len(pts) - 1)
    t = rng.random()
    (ax, ay), (bx, by) = pts[k], pts[k + 1]
    return ax + t * (bx - ax) + rng.uniform(-3, 3), ay + t * (by - ay) + rng.uniform(-3, 3)


def shortest_pieces(driver, vxmap, lines):
    """The driver's answer (words of a line) for each input line, shortest
    pieces; None, said why, when the driver fails."""
    run = subprocess.run([driver, vxmap, "1"], input="".join(x + "\n" for x in lines), capture_output=True, text=True)
    if run.returncode != 0:
        print("driver failed (%d): %s" % (run.returncode, run.stderr))
        return None
    got = [line.split() for line in run.stdout.splitlines()]
    assert len(got) == len(lines), "the driver answered %d of %d pairs" % (len(got), len(lines))
    return got


def main():
    driver, vxmap, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 60
    rng = random.Random(74)
    lines = points(folder)
    cases = [(near_road(rng, lines), near_road(rng, lines)) for _ in range(pairs)]
    got = shortest_pieces(driver, vxmap, ["%.2f %.2f %.2f %.2f" % (a + b) for a, b in cases])
    if got is None:
        return 1
    model = ref.DistModel(rg.listing(folder))
    g = ref.lane_graph(model)
    nodes = route_ends.Nodes(folder)
    failures = made = 0
    for (a, b), w in zip(cases, got):
        ok = w[0] == "1"
        s, f = route_ends.parse(w[1:5]), route_ends.parse(w[5:9])
        covered, metres, mpu = int(w[9]), float(w[10]), float(w[11])
        if route_ends.shares_edge(nodes, s, f):
            continue  # the lane graph's reference joins only different edges
        want, _ = route_ends.best(model, g, nodes, s, f)
        problem = None
        if want == ref.NONE:
            if ok:
                problem = "a piece where networkx finds no route"
        elif not ok:
            problem = "no piece, networkx finds %d" % want
        else:
            made += 1
            # Each end edge's part is rounded to a 255th of the edge.
            slack = 2 + (model.l.length[s[0]] + model.l.length[f[0]]) / 255.0
            if abs(covered - want) > slack:
                problem = "covered %d, networkx %d" % (covered, want)
            elif abs(metres - want * mpu) > (slack + 0.005 * want) * mpu:
                problem = "%.1f m, networkx %.1f m" % (metres, want * mpu)
        if problem:
            failures += 1
            if failures <= 10:
                print("pair %s -> %s (start %s, finish %s): %s" % (a, b, s, f, problem))
    print("%d pairs, %d pieces, %d failures" % (len(cases), made, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
