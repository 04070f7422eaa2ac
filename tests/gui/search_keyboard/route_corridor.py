"""The POIs along a route across maps, worked out from the description of
the search: the route's parts from the car's part and point on, cut into
stretches of consecutive parts on one map; each stretch starts where the
stretches before it end (their exact length) and finds, in its own map's
general-POI index, the POIs of its corridor (corridor_cases.corridor).

    python3 route_corridor.py ROUTE OUT LISTING0 [LISTING1 ...]

ROUTE holds "width W", runs "run PART POINT SIDES", then per part "part MAP"
and its points "pt LAT LON" (degrees); LISTINGk is the POI listing of map k
(poi_index.py). OUT gets per run "run PART POINT SIDES", per stretch
"stretch MAP START_KM", its POIs "must LON LAT CODE KM TOLERANCE_KM" (map units) and
those within two metres of a rectangle's edge "may LON LAT CODE".
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "search"))

from corridor_cases import Case, corridor, track_metres  # noqa: E402


def read_listing(path):
    """The general POIs (property 66): name -> (lat units, lon units, code)."""
    pois, prop = {}, None
    with open(path) as f:
        for line in f:
            w = line.split()
            if w[0] == "index":
                prop = int(w[1])
            elif w[0] == "poi" and prop == 66:
                lon, lat, code = int(w[3]), int(w[4]), int(w[5])
                pois["%d_%d_%d" % (lon, lat, code)] = (lat, lon, code)
    return pois


def stretches(parts, part, point):
    out = []
    for k in range(part, len(parts)):
        m, pts = parts[k]
        pts = pts[point:] if k == part else pts
        if out and out[-1][0] == m:
            out[-1][1].extend(pts)
        elif pts:
            out.append((m, list(pts)))
    return out


def main():
    route, out, listings = sys.argv[1], sys.argv[2], [read_listing(p) for p in sys.argv[3:]]
    width, runs, parts = 500, [], []
    with open(route) as f:
        for line in f:
            w = line.split()
            if w[0] == "width":
                width = int(w[1])
            elif w[0] == "run":
                runs.append(tuple(int(v) for v in w[1:4]))
            elif w[0] == "part":
                parts.append((int(w[1]), []))
            elif w[0] == "pt":
                parts[-1][1].append((float(w[1]), float(w[2])))
    lines = []
    for part, point, sides in runs:
        lines.append("run %d %d %d\n" % (part, point, sides))
        start = 0.0
        for m, pts in stretches(parts, part, point):
            case = Case("stretch", pts, width=width, sides=sides, start=start)
            pois = listings[m]
            found, doubtful = corridor(case, [(name, lat, lon) for name, (lat, lon, _) in pois.items()])
            lines.append("stretch %d %.6f\n" % (m, start))
            for name, (km, tol) in sorted(found.items()):
                lat, lon, code = pois[name]
                lines.append("must %d %d %d %.6f %.6f\n" % (lon, lat, code, km, tol))
            for name in sorted(doubtful):
                lat, lon, code = pois[name]
                lines.append("may %d %d %d\n" % (lon, lat, code))
            start += track_metres(case) * 0.001
    with open(out, "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
