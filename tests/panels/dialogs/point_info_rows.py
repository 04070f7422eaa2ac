"""The POI rows of the point information around a point by a plain scan of
the map writer's POI listing (index 66), written from the rules alone: the
POIs within the radius, nearest first, each labelled with the name its
object code has in the resource pack's dictionary source (map_objects.xml,
its "{NAME}" codes those of tools/map_writer/map_codes.py); codes the
dictionary does not know are left out. The distance is the POI search's:
map units from the point truncated to units, 40000 km a turn, the longitude
difference scaled by the cosine of the point's latitude.

    python3 point_info_rows.py LISTING DICTIONARY_XML LAT LON RADIUS_M

Output, one line a POI, nearest first:
    p DIST_M LABEL_HEX NAME_HEX LAT_UNITS LON_UNITS     (inside the radius)
    b ...                                              (within 0.5 m of it)
Texts as UTF-16 hex, "-" for an empty one.
"""
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "map_writer"))
import map_codes  # noqa: E402

UNITS = 2 ** 32 / 360.0
METRES_PER_UNIT = 40000000.0 / 2 ** 32
BORDER = 0.5


def hexed(text):
    return text.encode("utf-16-be").hex() or "-"


def labels(path):
    """Object code -> the dictionary entry's name."""
    out = {}
    # The source says UTF-16 in its declaration but is written in UTF-8.
    text = re.sub(r"^<\?xml[^>]*\?>", "", open(path, encoding="utf-8").read())
    for obj in ET.fromstring(text).iter("obj"):
        code = re.sub(r"\{([A-Z][A-Z0-9_]*)\}", lambda m: str(getattr(map_codes, m.group(1))), obj.get("code"))
        out.setdefault(int(code), obj.get("name", ""))
    return out


def pois(listing):
    on = False
    for line in open(listing):
        f = line.split()
        if f and f[0] == "index":
            on = f[1] == "66"
        elif f and f[0] == "poi" and on:
            name = "" if f[7] == "-" else bytes.fromhex(f[7]).decode("utf-16-be")
            yield int(f[4]), int(f[3]), int(f[5]), name


def main():
    listing, dictionary, lat, lon, radius = sys.argv[1:6]
    lat, lon, radius = float(lat), float(lon), float(radius)
    names = labels(dictionary)
    c_lat, c_lon = math.trunc(lat * UNITS), math.trunc(lon * UNITS)
    scale = math.cos(math.radians(lat))
    found = []
    for plat, plon, code, name in pois(listing):
        if code not in names:
            continue
        dist = math.hypot((plon - c_lon) * METRES_PER_UNIT * scale, (plat - c_lat) * METRES_PER_UNIT)
        if dist <= radius + BORDER:
            kind = "b" if abs(dist - radius) <= BORDER else "p"
            found.append((dist, kind, names[code], name, plat, plon))
    for dist, kind, label, name, plat, plon in sorted(found, key=lambda f: f[0]):
        print("%s %.3f %s %s %d %d" % (kind, dist, hexed(label), hexed(name), plat, plon))


if __name__ == "__main__":
    main()
