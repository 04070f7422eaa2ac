#!/usr/bin/env python3
"""Writes the map folder of the map atlas and map information tests from one
extract, cut with osmium (make_map_halves.py) into a west and an east half:

    make_atlas_maps.py monaco.osm.pbf OUTDIR --split-lon 7.4215

OUTDIR/maps holds
- "world.vxmap" (id 501, title "World"): the whole extract, a general map;
- "77_land.vxmap" (502, "Testland"): the whole extract, the country map of
  "Testland" whose children are the two halves;
- "12_34west.vxmap" (503, "West"): the west half, in the country;
- "east.vxmap" (504, "East", release date "2024-05-01"): the east half, in
  the country;
- "outside.vxmap" (505, "Outside"): the whole extract, in no country;
and OUTDIR/b.vxmap.3.1.7.upl is a download of "b.vxmap" (506, "Bee").
Every map carries the writer's copyright text and a coverage outline.
Data (c) OpenStreetMap contributors, ODbL 1.0.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_map_halves  # noqa: E402


def write(source, out, unique_id, title, *extra):
    subprocess.run([sys.executable, os.path.join(HERE, "write_vxmap.py"), source, out, "--id", str(unique_id),
                    "--title", title, "--coverage"] + list(extra), check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("outdir")
    ap.add_argument("--split-lon", type=float, required=True)
    args = ap.parse_args()
    maps = os.path.join(args.outdir, "maps")
    work = os.path.join(args.outdir, "work")
    for folder in (maps, work):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    lon1, lat1, lon2, lat2 = make_map_halves.data_bounds(args.source)
    halves = {"west": (lon1, lat1, args.split_lon, lat2), "east": (args.split_lon, lat1, lon2, lat2)}
    cut = {}
    for name, box in halves.items():
        frame = ",".join("%.7f" % v for v in box)
        cut[name] = (os.path.join(work, name + ".osm.pbf"), frame)
        subprocess.run(["osmium", "extract", "--overwrite", "-s", "complete_ways", "-b", frame, "-o", cut[name][0],
                        args.source], check=True, capture_output=True)
    write(args.source, os.path.join(maps, "world.vxmap"), 501, "World", "--general")
    write(args.source, os.path.join(maps, "77_land.vxmap"), 502, "Testland", "--children", "12_34west,east",
          "--country", "Testland")
    write(cut["west"][0], os.path.join(maps, "12_34west.vxmap"), 503, "West", "--frame", cut["west"][1],
          "--country", "Testland")
    write(cut["east"][0], os.path.join(maps, "east.vxmap"), 504, "East", "--frame", cut["east"][1],
          "--country", "Testland", "--issue-date", "2024-05-01")
    write(args.source, os.path.join(maps, "outside.vxmap"), 505, "Outside")
    write(args.source, os.path.join(args.outdir, "b.vxmap.3.1.7.upl"), 506, "Bee")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
