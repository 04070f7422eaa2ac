"""Writes maps cut from one extract as strips between meridians, each
reaching `--overlap` degrees into its neighbours: osmium extract keeps every
way with a node inside the strip's box (whole, so roads reach past it), and
each map's frame and coverage outline are that box. A route whose legs each
stay inside one strip spans as many maps as it has legs.

    python3 tools/map_writer/make_map_strips.py monaco.osm.pbf OUTDIR --lons 7.40,7.415,7.425,7.435,7.45
        --overlap 0.003 --id 410

writes OUTDIR/strip<k>.vxmap (unique id ID + k) between the k-th and the
next meridian, each with its road-graph listing OUTDIR/strip<k>/roads.txt,
and prints the frames as "strip<k> LON1,LAT1,LON2,LAT2" lines. With --poi-indexes
each strip also holds the POI indexes of its points, listed in
OUTDIR/strip<k>/poi.txt.
"""
import argparse
import os
import sys

from make_map_halves import data_bounds, write_box_map


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("outdir")
    ap.add_argument("--lons", required=True, help="the strips' meridians from west to east, comma-separated")
    ap.add_argument("--overlap", type=float, default=0.0)
    ap.add_argument("--id", type=int, required=True)
    ap.add_argument("--poi-indexes", action="store_true",
                    help="each strip with the POI indexes of its points, listed in OUTDIR/strip<k>/poi.txt")
    args = ap.parse_args()
    lon1, lat1, lon2, lat2 = data_bounds(args.source)
    lons = [float(v) for v in args.lons.split(",")]
    if len(lons) < 2 or lons != sorted(lons) or lons[0] < lon1 or lons[-1] > lon2:
        sys.exit("the meridians must rise within the extract's %f..%f" % (lon1, lon2))
    os.makedirs(args.outdir, exist_ok=True)
    for k in range(len(lons) - 1):
        name = "strip%d" % k
        box = (max(lon1, lons[k] - args.overlap), lat1, min(lon2, lons[k + 1] + args.overlap), lat2)
        write_box_map(args.source, args.outdir, name, box, args.id + k, args.poi_indexes)


if __name__ == "__main__":
    main()
