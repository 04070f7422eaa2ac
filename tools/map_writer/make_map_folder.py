#!/usr/bin/env python3
"""Writes a folder of N small maps for the map catalog's tests and benchmark:

    make_map_folder.py OUTDIR N

Tiles of the bundled OpenStreetMap extracts shifted across the globe on a
grid of positions, two of them just either side of the 180-degree meridian,
each with a coverage outline and its own unique id (1000 + its number). Map
0 is a region map listing maps 1 and 2 as its children, with a country.
OUTDIR/folder.txt lists the file names with their unique ids and frames in
degrees (left, bottom, right, top), as the writer placed them.
"""
import copy
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
OSM = os.path.join(HERE, "..", "..", "tests", "data", "osm")
SOURCES = ["planet_10.068_48.135.osm.bz2", "karlsruhe.osm.bz2", "west_oakland.osm.bz2"]

import osm_source  # noqa: E402
import write_vxmap  # noqa: E402

_read = {}


def cached_objects(path):
    # The writer shifts the objects it is given in place: each map gets a copy.
    if path not in _read:
        _read[path] = osm_source.read_objects(path)
    return copy.deepcopy(_read[path])


def bounds(objects):
    b = [o.bounds() for o in objects]
    return min(x[0] for x in b), min(x[1] for x in b), max(x[2] for x in b), max(x[3] for x in b)


def placements(n):
    """(source, shift lon, shift lat) for each map; maps 3 and 4 end just
    west of 180 degrees and start just east of -180."""
    out = []
    for i in range(n):
        src = os.path.join(OSM, SOURCES[i % len(SOURCES)])
        lon1, lat1, lon2, lat2 = bounds(cached_objects(src))
        if i == 3:
            out.append((src, 179.999 - lon2, -lat1))
        elif i == 4:
            out.append((src, -179.999 - lon1, -lat1))
        else:
            col, row = i % 20, i // 20
            out.append((src, -170 + col * 17 + 0.5 * (row % 2) - lon1, -60 + row * 12 - lat1))
    return out


def main():
    out, n = sys.argv[1], int(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    write_vxmap.read_objects = cached_objects
    lines = []
    for i, (src, dlon, dlat) in enumerate(placements(n)):
        name = "map_%03d.vxmap" % i
        argv = ["write_vxmap.py", src, os.path.join(out, name), "--id", str(1000 + i), "--grid", "1",
                "--shift-lon", repr(dlon), "--shift-lat", repr(dlat), "--coverage", "--title", "map %d" % i]
        if i == 0:
            argv += ["--children", "map_001,map_002.vxmap", "--country", "Testland"]
        sys.argv = argv
        write_vxmap.main()
        lon1, lat1, lon2, lat2 = bounds(write_vxmap.shifted(cached_objects(src), dlon, dlat))
        lines.append("%s %d %.9f %.9f %.9f %.9f\n" % (name, 1000 + i, lon1, lat1, lon2, lat2))
    with open(os.path.join(out, "folder.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
