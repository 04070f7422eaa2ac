"""Streets closed to cars, by car and on foot.

The car access map (tests/routing/data/car_access.osm) holds blocks of six
streets apart from each other: a west and an east end street joined by a
short street and by a detour three times as long round it. The short
street's car access varies by block; the OSM rules say which are closed to
cars (route_cost_reference.closed_to_cars). From the middle of the west street to that of the
east one the route maker's car piece (route type 1, shortest) must go round
a closed street and through an open one; the piece on foot (route type 2,
closures ignored) always goes through. The writer's listing must keep both
directions of a closed street without a way bit and its lanes closed.

Usage: car_access_reference.py DRIVER MAP.vxmap LISTING_FOLDER OSM
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import route_cost_reference as rc  # noqa: E402

def listing(folder):
    """Per edge: its road, its two direction bytes, its points; per road
    its OSM way; per lane its first byte."""
    edges, ways, points, lanes = {}, {}, {}, {}
    with open(folder + "/roads.txt") as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "edge":
                edges[int(w[1])] = (int(w[2]), int(w[3]), int(w[4]))
            elif w[0] == "osmway":
                ways[int(w[1])] = int(w[2])
            elif w[0] == "points":
                xy = [int(v) for v in w[3:]]
                points[int(w[1])] = list(zip(xy[0::2], xy[1::2]))
            elif w[0] == "lane":
                lanes[int(w[1])] = int(w[2])
            elif w[0] == "roadgraph":
                n = int(w[1])
    return n, edges, ways, points, lanes


def middle(pts):
    (ax, ay), (bx, by) = pts[0], pts[-1]
    return (ax + bx) / 2.0, (ay + by) / 2.0


def main():
    driver, vxmap, folder, osm = sys.argv[1:5]
    tags = rc.way_tags(osm)
    n, edges, ways, points, lanes = listing(folder)
    blocks = (n - 1) // 6
    assert blocks * 6 == n - 1 and blocks >= 8, "six streets a block"
    lines, expect = [], []
    failures = 0
    for k in range(blocks):
        short = 6 * k + 2
        closed = rc.closed_to_cars(tags[ways[edges[short][0]]])
        a, b = middle(points[6 * k + 1]), middle(points[6 * k + 6])
        lines.append("%.2f %.2f %.2f %.2f" % (a + b))
        expect.append((short, closed))
        stored_closed = edges[short][1] == 0 and edges[short][2] == 0
        lanes_closed = all(lanes[short * s + n] & 0x20 for s in (1, -1))
        if stored_closed != closed or lanes_closed != closed:
            failures += 1
            print("block %d (%s): closed %s, stored bytes %s, lanes closed %s"
                  % (k, tags[ways[edges[short][0]]], closed, edges[short][1:], lanes_closed))
    by_car = rc.run(driver, vxmap, 1, lines)
    on_foot = rc.run(driver, vxmap, 2, lines)
    for k, ((short, closed), car, foot) in enumerate(zip(expect, by_car, on_foot)):
        car_edges = {abs(int(x)) for x in car[17:]}
        foot_edges = {abs(int(x)) for x in foot[17:]}
        what = tags[ways[edges[short][0]]]
        if car[0] != "1" or (short in car_edges) == closed:
            failures += 1
            print("block %d %s: car piece %s %s" % (k, what, car[0], sorted(car_edges)))
        if foot[0] != "1" or short not in foot_edges:
            failures += 1
            print("block %d %s: foot piece %s %s" % (k, what, foot[0], sorted(foot_edges)))
    print("%d blocks, %d closed to cars, failures: %d" % (blocks, sum(c for _, c in expect), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
