"""Lists the roads of an OpenStreetMap extract as the map writer classes
them, for the road-band pictures: one line a road,
    CLASS<TAB>NAME<TAB>LON,LAT LON,LAT ...
CLASS the road-class row (map_codes.ROAD_CLASSES), NAME its "name" tag
(empty when it has none), the points in degrees as OSM gives them.

Usage: monaco_streets.py EXTRACT OUT.txt
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "map_writer"))
import map_codes  # noqa: E402
import osm_source  # noqa: E402


def main():
    extract, out = sys.argv[1:3]
    rows = []
    for o in osm_source.read_objects(extract, whole=True):
        cls = map_codes.ROAD_CLASSES.get(o.cls)
        if o.kind != "line" or cls is None:
            continue
        name = next((v for c, _t, v in o.attrs if c == map_codes.ATTR_NAME), "")
        for path in o.paths:
            pts = " ".join("%.7f,%.7f" % p for p in path)
            rows.append("%d\t%s\t%s" % (cls, name.replace("\t", " "), pts))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
