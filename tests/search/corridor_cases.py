"""The corridor along a route worked out from its description alone: every
segment's rectangle reaches half the width to either side of it and as far
past both ends, the side is the sign of the cross product (positive: side
1, to the right of travel), the route distance is the start distance plus
the track's length to the segment's start plus the distance from there to
the foot point; a segment that starts past the maximum route distance, or
at a point whose scale value is 0, takes no POI; a POI in two rectangles
counts once, at the smaller distance.

    python3 corridor_cases.py WRITER_FOLDER OUT_FOLDER

(corridor() and track_metres() serve the search along the route's test too)

writes OUT_FOLDER/corridor.idx (a POI index from our writer) and
OUT_FOLDER/corridor.txt: per case "case NAME WIDTH SIDES START_KM ZERO"
(ZERO: the track point given scale 0, -1 none), its points "pt LAT LON",
then "must NAME KM TOLERANCE_KM" for each POI found and "may NAME" for those within two
metres of a rectangle's edge.
"""
import math
import os
import sys

UNITS = 11930464.711111112
UNITS_PER_METRE = 107.37418240000001
METRES_PER_UNIT = 0.009313225746154785
M_PER_DEG = 111111.11111111111
RAD = 0.01745329252
MAX_KM = 500.0


def units(deg):
    return int(deg * UNITS)


def offset(base, east, north):
    lat = base[0] + north / M_PER_DEG
    return lat, base[1] + east / (M_PER_DEG * math.cos(base[0] * RAD))


def along(base, bearing, s, c):
    """The point s metres along the bearing from base and c metres to its right."""
    b = math.radians(bearing)
    u, n = (math.sin(b), math.cos(b)), (math.cos(b), -math.sin(b))
    return offset(base, s * u[0] + c * n[0], s * u[1] + c * n[1])


class Case:
    def __init__(self, name, points, width=500, sides=3, start=0.0, zero=-1):
        self.name, self.points, self.width, self.sides, self.start, self.zero = name, points, width, sides, start, zero


def segments(case):
    """Per segment: start in units, cosine, metres to its start, built."""
    out, metres, total = [], 0.0, 0.0
    for i in range(1, len(case.points)):
        (lat0, lon0), (lat1, lon1) = case.points[i - 1], case.points[i]
        cos = math.cos(lat0 * RAD)
        dx, dy = (units(lon1) - units(lon0)) * cos, units(lat1) - units(lat0)
        length = math.hypot(dx, dy)
        total += length
        built = case.zero != i - 1 and total >= case.width / 4
        if built:
            total = 0.0
        out.append(((units(lon0), units(lat0)), cos, (dx, dy), metres, built))
        metres += length * METRES_PER_UNIT
    return out


def track_metres(case):
    return sum(math.hypot(dx, dy) for _, _, (dx, dy), _, _ in segments(case)) * METRES_PER_UNIT


def corridor(case, pois):
    """The POIs (name, latitude units, longitude units) found: name -> (km,
    tolerance km), and the names whose finding or distance the map's whole
    units leave open (within two metres of a rectangle's edge, allowing for
    the direction of a short segment, which whole units at both ends give
    to within about two units in its length)."""
    half = int(case.width * UNITS_PER_METRE) / 2
    sure, near = {}, {}
    for (x0, y0), cos, (dx, dy), metres, built in segments(case):
        if case.start + metres * 0.001 > MAX_KM:
            break
        if not built:
            continue
        length = math.hypot(dx, dy)
        turn = 2.0 / length + 5e-4  # radians the segment's direction may be off
        for name, lat, lon in pois:
            px, py = (lon - x0) * cos, lat - y0
            s, c = (px * dx + py * dy) / length, (px * dy - py * dx) / length
            shift = math.hypot(s, c) * turn
            margin = 2 * UNITS_PER_METRE + shift
            if abs(c) >= half + margin or s <= -half - margin or s >= length + half + margin:
                continue
            if not (1 if c > 0 else 2) & case.sides:
                continue
            km = case.start + (metres + abs(s) * METRES_PER_UNIT) * 0.001
            tol = 0.001 + shift * METRES_PER_UNIT * 0.001
            if abs(abs(c) - half) < margin or abs(s + half) < margin or abs(s - length - half) < margin:
                near[name] = min(near.get(name, km), km - tol)
            elif name not in sure or km < sure[name][0]:
                sure[name] = (km, tol)
    found = {name: v for name, v in sure.items() if near.get(name, v[0]) >= v[0] - v[1]}
    return found, set(near) - set(found)


def cases_and_pois():
    cases, pois = [], []

    def poi(name, point):
        pois.append((name, units(point[0]), units(point[1])))

    # One straight segment of 2 km per bearing, POIs on it, beside its
    # middle at 240 and 260 m, past its ends.
    for k, bearing in enumerate((90, 0, 45, 120, 200)):
        base = (43.705 + 0.01 * k, 7.385)
        end = along(base, bearing, 2000, 0)
        for label, s, c in (("on", 1000, 0), ("r240", 1000, 240), ("r260", 1000, 260), ("l240", 1000, -240),
                            ("l260", 1000, -260), ("past", 2100, 0), ("far", 2300, 0), ("behind", -150, 30)):
            poi("b%d_%s" % (bearing, label), along(base, bearing, s, c))
        for sides in (3, 1, 2) if bearing == 90 else (3,):
            cases.append(Case("bearing%d_sides%d" % (bearing, sides), [base, end], sides=sides))
    # The line point exactly on an east-going segment: no cross offset.
    base = (43.755, 7.385)
    cases.append(Case("online", [base, (base[0], base[1] + 0.02)]))
    poi("online", (base[0], base[1] + 0.01))
    # Out and back 100 m apart: a POI between the two passes counts once,
    # at the first pass.
    base = (43.762, 7.40)
    a, b = offset(base, 1000, 0), offset(base, 1000, 100)
    cases.append(Case("twice", [base, a, b, offset(base, 0, 100)]))
    poi("twice", offset(base, 500, 50))
    # Six segments of 400 m from 499 km on: those starting past 500 km
    # take nothing.
    base = (43.770, 7.40)
    pts = [offset(base, 400 * i, 0) for i in range(7)]
    cases.append(Case("far", pts, start=499.0))
    for i in range(6):
        poi("far%d" % i, offset(base, 400 * i + 200, 100))
    # A track point whose scale value is 0: its segment takes nothing.
    base = (43.776, 7.44)
    pts = [base, offset(base, 1000, 0), offset(base, 2000, 0)]
    cases.append(Case("zero", pts, zero=1))
    poi("zero_first", offset(base, 500, 60))
    poi("zero_second", offset(base, 1500, 60))
    # A narrower corridor of 100 m.
    base = (43.705, 7.44)
    cases.append(Case("narrow", [base, along(base, 30, 1500, 0)], width=100))
    for label, c in (("in", 40), ("out", 60)):
        poi("narrow_" + label, along(base, 30, 700, c))
    return cases, pois


def main():
    sys.path.insert(0, sys.argv[1])
    import poi_index
    folder = sys.argv[2]
    cases, pois = cases_and_pois()
    index = [poi_index.Poi((lon + 0.5) / UNITS, (lat + 0.5) / UNITS, 100, name, k + 1)
             for k, (name, lat, lon) in enumerate(pois)]
    with open(os.path.join(folder, "corridor.idx"), "wb") as f:
        f.write(poi_index.index_bytes(index, "GeneralPOI", grid=(8, 8), frame=(7.37, 43.70, 7.48, 43.785)))
    lines = []
    for case in cases:
        lines.append("case %s %d %d %.3f %d\n" % (case.name, case.width, case.sides, case.start, case.zero))
        lines += ["pt %.10f %.10f\n" % p for p in case.points]
        found, doubtful = corridor(case, pois)
        lines += ["must %s %.6f %.6f\n" % (name, km, tol) for name, (km, tol) in sorted(found.items())]
        lines += ["may %s\n" % name for name in sorted(doubtful)]
    with open(os.path.join(folder, "corridor.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
