"""The POIs of one category around a point by a plain scan of the map
writer's POI listing (monaco_poi.txt), written from the rules alone: ground
distance with 111120 m a degree, the longitude difference scaled by the
cosine of the point's latitude, within the radius, nearest first.

    python3 poi_scan.py LISTING PROPERTY CODE LAT LON RADIUS_M

RADIUS_M 0: no radius. Output, one line a POI, nearest first:
    p DIST_M LAT_UNITS LON_UNITS      (inside the radius)
    b DIST_M LAT_UNITS LON_UNITS      (within 1 m of the radius either way:
                                       a distance measured another way may
                                       fall on either side)
Map units: 2^32 a full turn, signed 32-bit, as the listing gives them.
"""
import math
import sys

M = 111120.0
DEGREES_PER_UNIT = 360.0 / 2 ** 32
BORDER = 1.0


def signed(value):
    value = int(value) & 0xFFFFFFFF
    return value - 2 ** 32 if value >= 2 ** 31 else value


def pois(listing, prop, code):
    """(lat, lon) in map units of the category's POIs in the index of prop."""
    current = None
    with open(listing) as f:
        for line in f:
            field = line.split()
            if not field:
                continue
            if field[0] == "index":
                current = int(field[1])
            elif field[0] == "poi" and current == prop and int(field[5]) == code:
                yield signed(field[4]), signed(field[3])


def main():
    listing, prop, code, lat, lon, radius = sys.argv[1:7]
    prop, code, lat, lon, radius = int(prop), int(code), float(lat), float(lon), float(radius)
    scale = math.cos(math.radians(lat))
    found = []
    for plat, plon in pois(listing, prop, code):
        dy = (plat * DEGREES_PER_UNIT - lat) * M
        dx = (plon * DEGREES_PER_UNIT - lon) * M * scale
        dist = math.hypot(dx, dy)
        if radius <= 0 or dist <= radius + BORDER:
            border = radius > 0 and abs(dist - radius) <= BORDER
            found.append((dist, "b" if border else "p", plat, plon))
    for dist, kind, plat, plon in sorted(found):
        print("%s %.3f %d %d" % (kind, dist, plat, plon))


if __name__ == "__main__":
    main()
