"""The nearest street, house and POIs of points by brute force over the
OpenStreetMap extract itself (read with the map writer's osm_source.py):
written from the rules alone, so the engine's walk over its road cell and
indexes is checked against every segment of every road.

    python3 nearest_reference.py EXTRACT SEARCH_LISTING POI_LISTING POINTS OUT STREET_R HOUSE_R POI_R

POINTS: "LAT LON" lines (degrees); the long straight streets' middles and
points in the sea are added after them. Distances: ground metres with
111120 m a degree, longitude scaled by the cosine at the point (the street,
to each segment, the foot clamped) or at the house (CalcQuadDist); the POI
distance as the POI search measures it. Output per point:
    q LAT LON
    s DIST NAME_HEX TOWN_HEX WEST NORTH EAST SOUTH   (every street within 1 m of the nearest; none: no line)
    h DIST2 LAT LON NUMBER_HEX                        (every house within 1 cm of the nearest inside the radius)
    p DIST_KM NAME_HEX                                (the POIs within the radius, nearest first)
Frames in degrees; the street's town and frame are those the street
listing gives the way's edges (the street a way belongs to).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "map_writer"))
from osm_source import read_elements  # noqa: E402

M = 111120.0
UNITS = 2 ** 32 / 360.0
# The highway values the road cell holds; parking aisles and driveways go
# to the yard cell instead.
ROAD_HIGHWAYS = {"motorway", "trunk", "motorway_link", "trunk_link", "primary", "secondary", "tertiary",
                 "primary_link", "secondary_link", "tertiary_link", "unclassified", "road", "residential",
                 "living_street", "service", "track", "cycleway", "footway", "path", "bridleway", "pedestrian",
                 "steps"}


def hexed(text):
    return text.encode("utf-16-be").hex() or "-"


def unhex(h):
    return "" if h == "-" else bytes.fromhex(h).decode("utf-16-be")


def read_listing(path):
    regions, streets, way_street = {}, {}, {}
    for line in open(path):
        f = line.split()
        if f[0] == "region":
            regions[int(f[1])] = unhex(f[5])
        elif f[0] == "street":
            streets[int(f[1])] = (int(f[2]), [int(v) / UNITS for v in f[5:9]], unhex(f[9]))
        elif f[0] == "edge" and int(f[3]) >= 0:
            way_street[int(f[2])] = int(f[3])
    return regions, streets, way_street


def read_pois(path):
    out, on = [], False
    for line in open(path):
        f = line.split()
        if f[0] == "index":
            on = f[1] == "66"
        elif f[0] == "poi" and on:
            out.append((int(f[3]), int(f[4]), unhex(f[7])))
    return out


def roads(elements, way_street):
    nodes, _, ways, _ = elements
    segs, owner = [], []
    for wid, (refs, tags) in sorted(ways.items()):
        if tags.get("highway") not in ROAD_HIGHWAYS or not tags.get("name") or wid not in way_street:
            continue
        if tags.get("service") in ("parking_aisle", "driveway") and tags.get("highway") == "service":
            continue
        pts = [nodes[n] for n in refs if n in nodes]
        for a, b in zip(pts, pts[1:]):
            segs.append((a[0], a[1], b[0], b[1]))
            owner.append(wid)
    return segs, owner


def houses(elements):
    nodes, node_tags, ways, _ = elements
    names = {t["name"] for r, t in ways.values() if "highway" in t and t.get("name") and
             sum(1 for n in r if n in nodes) >= 2}
    tagged = [(nodes.get(n), t) for n, t in node_tags.items()]
    tagged += [(nodes.get(r[0]) if r else None, t) for r, t in ways.values()]
    return [(p[1], p[0], t["addr:housenumber"]) for p, t in tagged
            if p is not None and t.get("addr:street") in names and t.get("addr:housenumber")]


def seg_dist(s, lat, lon):
    kx = math.cos(math.radians(lat)) * M
    ax, ay = (s[0] - lon) * kx, (s[1] - lat) * M
    dx, dy = (s[2] - s[0]) * kx, (s[3] - s[1]) * M
    len2 = dx * dx + dy * dy
    t = min(1.0, max(0.0, -(ax * dx + ay * dy) / len2)) if len2 > 0 else 0.0
    return math.hypot(ax + t * dx, ay + t * dy)


class Grid:
    """Segments by the cells of a degree grid their boxes meet: a point's
    rings of cells are read until no unread segment can be nearer than the
    radius or than 1 m past the nearest found."""
    CELL = 0.002

    def __init__(self, segs):
        self.segs, self.cells = segs, {}
        for i, s in enumerate(segs):
            for cx in range(self._c(min(s[0], s[2])), self._c(max(s[0], s[2])) + 1):
                for cy in range(self._c(min(s[1], s[3])), self._c(max(s[1], s[3])) + 1):
                    self.cells.setdefault((cx, cy), []).append(i)

    def _c(self, v):
        return int(math.floor(v / self.CELL))

    def near(self, lat, lon, radius):
        cx, cy = self._c(lon), self._c(lat)
        ring_m = self.CELL * M * math.cos(math.radians(lat))
        found, seen, k = [], set(), 0
        while True:
            for x in range(cx - k, cx + k + 1):
                for y in range(cy - k, cy + k + 1):
                    if max(abs(x - cx), abs(y - cy)) != k:
                        continue
                    for i in self.cells.get((x, y), ()):
                        if i not in seen:
                            seen.add(i)
                            found.append((seg_dist(self.segs[i], lat, lon), i))
            reach = k * ring_m
            best = min(found)[0] if found else radius
            if reach > min(radius, best + 1.0):
                return [f for f in found if f[0] < radius]
            k += 1


def extra_points(segs):
    """The middles of the 20 longest segments, 3 m to one side, and points
    at sea south-east of the coast."""
    lat0 = 43.73
    kx = math.cos(math.radians(lat0)) * M
    length = [math.hypot((s[2] - s[0]) * kx, (s[3] - s[1]) * M) for s in segs]
    out = []
    for i in sorted(range(len(segs)), key=lambda i: -length[i])[:20]:
        x1, y1, x2, y2 = segs[i]
        dx, dy = (x2 - x1) * kx, (y2 - y1) * M
        n = math.hypot(dx, dy)
        out.append(((y1 + y2) / 2 + dx / n * 3 / M, (x1 + x2) / 2 - dy / n * 3 / kx))
    out += [(43.7300, 7.4400), (43.7250, 7.4350), (43.7350, 7.4500)]
    return out


def main():
    extract, listing, poi_listing, points_path, out_path = sys.argv[1:6]
    street_r, house_r, poi_r = float(sys.argv[6]), float(sys.argv[7]), float(sys.argv[8])
    elements = read_elements(extract)
    regions, streets, way_street = read_listing(listing)
    segs, owner = roads(elements, way_street)
    grid = Grid(segs)
    hs = houses(elements)
    pois = read_pois(poi_listing)
    points = [tuple(map(float, l.split())) for l in open(points_path) if l.strip()] + extra_points(segs)
    with open(out_path, "w") as out:
        for lat, lon in points:
            out.write("q %.12f %.12f\n" % (lat, lon))
            d = grid.near(lat, lon, street_r + 1.0)
            best = min(d)[0] if d else street_r
            if best < street_r:
                seen = set()
                for di, i in sorted(d):
                    if di >= best + 1.0:
                        break
                    offset = way_street[owner[i]]
                    if offset in seen:
                        continue
                    seen.add(offset)
                    region, frame, name = streets[offset]
                    out.write("s %.4f %s %s %.9f %.9f %.9f %.9f\n" % (
                        di, hexed(name), hexed(regions.get(region, "")), *frame))
            d2 = [(((hlon - lon) * math.cos(math.radians(hlat)) * M) ** 2 + ((hlat - lat) * M) ** 2, hlat, hlon, n)
                  for hlat, hlon, n in hs]
            inside = [h for h in d2 if h[0] < house_r * house_r]
            if inside:
                near = min(h[0] for h in inside)
                for h in inside:
                    if math.sqrt(h[0]) < math.sqrt(near) + 0.01:
                        out.write("h %.6f %.9f %.9f %s\n" % (h[0], h[1], h[2], hexed(h[3])))
            c_lat, c_lon = math.trunc(lat * UNITS), math.trunc(lon * UNITS)
            per_unit = 111111.11111111111 / UNITS
            found = []
            for plon, plat, name in pois:
                ddx = (plon - c_lon) * per_unit * math.cos(lat * 0.01745329252) / 1000
                ddy = (plat - c_lat) * per_unit / 1000
                dist = math.sqrt(ddx * ddx + ddy * ddy)
                if dist <= poi_r / 1000:
                    found.append((dist, name))
            for dist, name in sorted(found, key=lambda f: f[0]):
                out.write("p %.9f %s\n" % (dist, hexed(name)))


if __name__ == "__main__":
    main()
