"""Writes two adjacent maps cut from one extract along a meridian: osmium
extract keeps, for each half, every way with a node inside the half's box
(whole, so roads reach past the border), and each map's frame and coverage
outline are that box. The maps route across their common border the way the
route maker cuts a route at map borders.

    python3 tools/map_writer/make_map_halves.py monaco.osm.pbf OUTDIR --split-lon 7.4215 --id 401

writes OUTDIR/west.vxmap (unique id ID) and OUTDIR/east.vxmap (ID + 1), each
with its road-graph listing OUTDIR/<half>/roads.txt, and prints the two
frames as "<half> LON1,LAT1,LON2,LAT2" lines.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def data_bounds(source):
    """(lon1, lat1, lon2, lat2) of the extract's nodes, as osmium counts them."""
    out = subprocess.run(["osmium", "fileinfo", "-e", "-g", "data.bbox", source], check=True,
                         capture_output=True, text=True).stdout.strip()
    return tuple(float(v) for v in out.strip("()").split(","))


def write_box_map(source, outdir, name, box, unique_id, poi_indexes=False):
    """OUTDIR/NAME.vxmap of the ways with a node in box (lon1, lat1, lon2,
    lat2), whole, the box its frame and coverage outline, with its listing
    OUTDIR/NAME/roads.txt (and with poi_indexes the POI indexes of its points,
    listed in OUTDIR/NAME/poi.txt); prints and returns the frame."""
    frame = ",".join("%.7f" % v for v in box)
    extract = os.path.join(outdir, name + ".osm.pbf")
    subprocess.run(["osmium", "extract", "--overwrite", "-s", "complete_ways", "-b", frame, "-o", extract, source],
                   check=True, capture_output=True)
    os.makedirs(os.path.join(outdir, name), exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "write_vxmap.py"), extract, os.path.join(outdir, name + ".vxmap"),
                    "--id", str(unique_id), "--title", name, "--coverage", "--frame", frame,
                    "--road-graph", os.path.join(outdir, name, "roads.txt")] +
                   (["--poi-indexes", "--poi-expect", os.path.join(outdir, name, "poi.txt")] if poi_indexes else []),
                   check=True)
    print(name, frame)
    return frame


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("outdir")
    ap.add_argument("--split-lon", type=float, required=True)
    ap.add_argument("--id", type=int, required=True)
    args = ap.parse_args()
    lon1, lat1, lon2, lat2 = data_bounds(args.source)
    if not lon1 < args.split_lon < lon2:
        sys.exit("the meridian %f does not cross the extract" % args.split_lon)
    os.makedirs(args.outdir, exist_ok=True)
    halves = (("west", (lon1, lat1, args.split_lon, lat2)), ("east", (args.split_lon, lat1, lon2, lat2)))
    for k, (name, box) in enumerate(halves):
        write_box_map(args.source, args.outdir, name, box, args.id + k)

if __name__ == "__main__":
    main()
