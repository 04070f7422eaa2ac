"""A street grid for the road-graph tests and benchmarks: N east-west and
N north-south ways crossing at N x N junctions about 100 m apart, so that
2N(N - 1) edges (N = 500: about 500,000 edges, a million lanes).

Every third east-west way is one-way (alternately oneway=yes and -1), every
seventh north-south one one-way; speeds cycle 30, 50, 70 km/h and none
(the type's standard) by way; every 11th way is secondary with toll, a
maxweight, a maxheight and maxwidth, turn:lanes and a conditional access
(north-south ones with a maxlength and more turning lanes), every 23rd has
access=destination, every 19th junction traffic signals; restrictions (no_left_turn, only_straight_on,
no_u_turn) sit at every 13th junction; a parking aisle with a driveway
hangs off every 17th east-west way.
"""

SPACING = 0.001


def grid(n, lon, lat, node, way, relation):
    """Adds the grid through the callbacks node(lon, lat, tags) -> id,
    way(refs, tags) -> id and relation(members, tags)."""
    ids = [[node(lon + c * SPACING, lat + r * SPACING * 0.7,
                 {"highway": "traffic_signals"} if (r * n + c) % 19 == 4 else None) for c in range(n)]
           for r in range(n)]
    rows = [way(ids[r], _tags(r, "row")) for r in range(n)]
    cols = [way([ids[r][c] for r in range(n)], _tags(c, "col")) for c in range(n)]
    for k in range(0, n * n, 13):
        r, c = divmod(k, n)
        if 0 < r < n - 1 and 0 < c < n - 1:
            kind = ("no_left_turn", "only_straight_on", "no_u_turn")[(k // 13) % 3]
            to = rows[r] if kind != "no_left_turn" else cols[c]
            relation([("way", rows[r], "from"), ("node", ids[r][c], "via"), ("way", to, "to")],
                     {"type": "restriction", "restriction": kind})
    for r in range(1, n, 17):
        c = n // 2
        gate = ids[r][c]
        a = node(lon + (c + 0.3) * SPACING, lat + (r + 0.3) * SPACING * 0.7, None)
        b = node(lon + (c + 0.6) * SPACING, lat + (r + 0.3) * SPACING * 0.7, None)
        way([gate, a], {"highway": "service", "service": "driveway"})
        way([a, b], {"highway": "service", "service": "parking_aisle", "oneway": "yes" if r % 2 else "no"})


def _tags(i, kind):
    tags = {"highway": "residential", "name": "%s %d" % (kind, i)}
    speed = (30, 50, 70, None)[i % 4]
    if speed:
        tags["maxspeed"] = str(speed)
    if kind == "row" and i % 3 == 1:
        tags["oneway"] = "yes" if i % 2 else "-1"
    if kind == "col" and i % 7 == 3:
        tags["oneway"] = "yes"
    if i % 11 == 5:
        tags.update({"highway": "secondary", "toll": "yes", "maxweight": "7.5", "maxheight": "3.8",
                     "maxwidth": "2.5", "turn:lanes": "left|through|through;right",
                     "motor_vehicle:conditional": "no @ (Mo-Fr 07:00-09:00)" if kind == "row"
                     else "no @ (Sa 07:10-09:00)"})
        if kind == "col":
            tags.update({"turn:lanes": "left|left|through|right|right", "maxlength": "12"})
    if i % 23 == 9:
        tags["access"] = "destination"
    return tags
