#!/usr/bin/env python3
"""Writes the user's own POI, traffic-sign and speed-camera lists of a
catalog's write folder, chosen from a map's POI listing (the map writer's
--poi-expect text), and a listing of what they hold.

    write_side_files.py POI_LISTING OUT_FOLDER

Files: "Poi.bkm" (topic GeneralPOI), "TraffSign.bkm" (TrafficSign) and
"SpeedCam.bkm" (Radars), UTF-8 text, lines ended by CR LF. The first line
is "2|topic|65001" (Poi.bkm starts with a UTF-8 byte order mark); then one
POI a line: object code, name, latitude and longitude in degrees, then
pairs of attribute code and value, each field followed by "|". Degrees
are written from map units (2^32 per 360 degrees) plus 0.9 units, cut
(not rounded) after six decimals, trailing zeros dropped.

Every POI carries attribute 7 (an integer) holding its own number, so a reader
can tell the POI apart; some carry attribute 6 (another integer), some have no
name. Each list also holds lines a reader must pass over: code 0,
latitude 0 or beyond 80 degrees, longitude 0, too few fields.

The listing "side_files.txt" has one line per POI that must be read:
    poi PROPERTY NUMBER LAT_UNITS LON_UNITS CODE NAME_HEX
with the units the written degrees stand for (truncated toward zero) and
the name as UTF-16 units in hex ("-" for none).
"""
import math
import os
import sys

UNITS_PER_DEGREE = 11930464.711111112
ATTR_ONEWAY = 6      # an integer attribute of the dictionaries
ATTR_OSM_ID = 7      # an integer attribute: the POI's number
SIDE = ((66, 74, "GeneralPOI", "Poi.bkm"), (70, 75, "TrafficSign", "TraffSign.bkm"),
        (72, 76, "Radars", "SpeedCam.bkm"))
SPEED_CAMERA = 230
# Extra cameras spread over Monaco, as (latitude, longitude) degrees.
MONACO = (43.724, 7.405, 43.752, 7.440)


def degrees_text(units):
    value = (units + 0.9) * 360.0 / 4294967296.0
    sign = "-" if value < 0 else ""
    value = abs(value)
    whole = int(value)
    fraction = int((value - whole) * 1000000)
    digits = ("%06d" % fraction).rstrip("0")
    return "%s%d.%s" % (sign, whole, digits)


def units_of(text):
    return int(float(text) * UNITS_PER_DEGREE)


def read_listing(path):
    indexes = {}
    current = None
    for line in open(path):
        f = line.split()
        if f and f[0] == "index":
            current = indexes.setdefault(int(f[1]), [])
        elif f and f[0] == "poi" and current is not None:
            name = "" if f[7] == "-" else "".join(chr(int(f[7][i:i + 4], 16)) for i in range(0, len(f[7]), 4))
            current.append((int(f[4]), int(f[3]), int(f[5]), name))  # lat, lon, code, name
    return indexes


def extra_cameras(count):
    lat1, lon1, lat2, lon2 = MONACO
    out = []
    for k in range(count):
        a = (k * 0.618034) % 1.0
        b = (k * 0.414214 + 0.3) % 1.0
        out.append((int((lat1 + a * (lat2 - lat1)) * UNITS_PER_DEGREE),
                    int((lon1 + b * (lon2 - lon1)) * UNITS_PER_DEGREE), SPEED_CAMERA, "Radar %d" % k))
    return out


def chosen(prop, pois):
    if prop == 66:
        return pois[::2]
    if prop == 72:
        return pois + extra_cameras(40)
    return pois


def hex_name(name):
    if not name:
        return "-"
    units = name.encode("utf-16-le")
    return "".join("%04X" % (units[i] | units[i + 1] << 8) for i in range(0, len(units), 2))


def skipped_lines():
    return ["0|No code|43.73|7.42|", "209|No latitude|0|7.42|", "209|Too far north|85.5|7.42|",
            "209|No longitude|43.73|0|", "209|Short", ""]


def write_side(folder, maps_prop, side_prop, topic, name, pois, number, listing):
    lines = ["2|%s|65001" % topic]
    for k, (lat, lon, code, poi_name) in enumerate(chosen(maps_prop, pois)):
        if k % 7 == 3:
            poi_name = ""
        elif poi_name:
            # A field holds no separator and no line end.
            clean = "".join(" " if c in "|\r\n" else c for c in poi_name)
            poi_name = "%s #%d" % (clean, number)
        lat_text, lon_text = degrees_text(lat), degrees_text(lon)
        fields = [str(code), poi_name, lat_text, lon_text, str(ATTR_OSM_ID), str(number)]
        if k % 5 == 1:
            fields += [str(ATTR_ONEWAY), str(k % 3)]
        lines.append("|".join(fields) + "|")
        if k % 50 == 10:
            lines.extend(skipped_lines())
        listing.append("poi %d %d %d %d %d %s" % (side_prop, number, units_of(lat_text), units_of(lon_text), code,
                                                  hex_name(poi_name)))
        number += 1
    data = ("\r\n".join(lines) + "\r\n").encode("utf-8")
    if side_prop == 74:
        data = b"\xef\xbb\xbf" + data
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    return number


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    indexes = read_listing(sys.argv[1])
    folder = sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    listing = []
    number = 1
    for maps_prop, side_prop, topic, name in SIDE:
        number = write_side(folder, maps_prop, side_prop, topic, name, indexes.get(maps_prop, []), number, listing)
    with open(os.path.join(folder, "side_files.txt"), "w") as f:
        f.write("\n".join(listing) + "\n")


if __name__ == "__main__":
    main()
