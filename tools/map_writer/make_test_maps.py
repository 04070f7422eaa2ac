#!/usr/bin/env python3
"""Writes the maps the map-data tests read, each with its expectation file:

    make_test_maps.py OUTDIR

west_oakland, karlsruhe and village from the bundled OpenStreetMap extracts;
synthetic (a park with a lake, a road, a tower, a fuel station), the same
with edges of at most 5 points (line records), with 0x153 cells under a map
key, and with a road of 50,001 points (the compressed point store); and the
single cells of make_edge_cells.py in OUTDIR/cells. Block twins of the same
extracts ("*_block", karlsruhe_router in the router strip layout, village_packed
with block-compressed cells) and the
single blocks of make_block_cells.py in OUTDIR/blocks; the cell pairs of
make_grid_cells.py in both.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OSM = os.path.join(HERE, "..", "..", "tests", "data", "osm")


def run(*args):
    subprocess.check_call([sys.executable] + list(args))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    writer = os.path.join(HERE, "write_vxmap.py")
    synth = os.path.join(HERE, "make_synthetic_osm.py")

    def vxmap(name, source, *extra):
        run(writer, source, os.path.join(out, name + ".vxmap"), "--expect-text",
            os.path.join(out, name + ".txt"), *extra)

    vxmap("west_oakland", os.path.join(OSM, "west_oakland.osm.bz2"), "--id", "101",
          "--resources", os.path.join(out, "west_oakland_resources"))
    vxmap("karlsruhe", os.path.join(OSM, "karlsruhe.osm.bz2"), "--id", "102")
    vxmap("village", os.path.join(OSM, "planet_10.068_48.135.osm.bz2"), "--id", "103", "--grid", "3")
    small = os.path.join(out, "synthetic.osm")
    run(synth, small, "--road-points", "300")
    vxmap("synthetic", small, "--id", "104")
    vxmap("synthetic_lines", small, "--id", "105", "--max-edge-points", "5")
    vxmap("synthetic_keyed", small, "--id", "106", "--cell-version", "0x153", "--key", "0x7A123456")
    big = os.path.join(out, "synthetic_big.osm")
    run(synth, big, "--road-points", "50001")
    vxmap("synthetic_big", big, "--id", "107", "--grid", "1", "--max-edge-points", "65534")
    run(os.path.join(HERE, "make_edge_cells.py"), os.path.join(out, "cells"))
    block = ("--cell-format", "block")
    vxmap("west_oakland_block", os.path.join(OSM, "west_oakland.osm.bz2"), "--id", "111", *block)
    vxmap("west_oakland_triangles", os.path.join(OSM, "west_oakland.osm.bz2"), "--id", "119", "--store-triangles",
          *block)
    vxmap("karlsruhe_block", os.path.join(OSM, "karlsruhe.osm.bz2"), "--id", "112", *block)
    vxmap("village_block", os.path.join(OSM, "planet_10.068_48.135.osm.bz2"), "--id", "113", "--grid", "3", *block)
    vxmap("synthetic_block", small, "--id", "114", *block)
    vxmap("synthetic_lines_block", small, "--id", "115", "--max-edge-points", "5", *block)
    vxmap("synthetic_keyed_block", small, "--id", "116", "--key", "0x7A123456", *block)
    vxmap("karlsruhe_router", os.path.join(OSM, "karlsruhe.osm.bz2"), "--id", "117", "--router", *block)
    vxmap("village_packed", os.path.join(OSM, "planet_10.068_48.135.osm.bz2"), "--id", "118", "--grid", "3",
          "--pack-cells", *block)
    run(os.path.join(HERE, "make_block_cells.py"), os.path.join(out, "blocks"))
    run(os.path.join(HERE, "make_grid_cells.py"), out)
    with open(os.path.join(out, "maps.txt"), "w") as f:
        f.write("west_oakland karlsruhe village synthetic synthetic_lines synthetic_keyed synthetic_big\n")


if __name__ == "__main__":
    main()
