#!/usr/bin/env python3
"""Writes pairs of single cells that differ only in where their objects lie,
for the tests of what a reader keeps built from a cell's content:

    make_grid_cells.py OUTDIR

OUTDIR/cells/grid_rows.cel and grid_cols.cel: classic cells of the same
frame (0, 0)-(1600, 1600) and the same 16 lines (class c = line number
1..16). In the first, line c lies across the cell from (0, 100 (c - 1)) to
(1500, 100 (c - 1) + 10); in the second it stands, x and y swapped, from
(100 (c - 1), 0) to (100 (c - 1) + 10, 1500). OUTDIR/blocks/grid_rows.blk and
grid_cols.blk: the same as blocks (standard strip layout, key 0).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from block_cell import BlockCellWriter  # noqa: E402
from classic_cell import CellObject, ClassicCellWriter  # noqa: E402

FRAME = (0, 0, 1600, 1600)


def metric():
    return {"origin_lon": 8.4, "origin_lat": 49.0, "std_lat": 49.0, "scale": 1.0, "units_per_mm": 1.0,
            "frame": FRAME}


def lines(standing):
    out = []
    for i in range(16):
        a, b = (100 * i, 0), (100 * i + 10, 1500)
        if not standing:
            a, b = (a[1], a[0]), (b[1], b[0])
        out.append(CellObject(i + 1, "line", [[a, b]], [(7, 1, i + 1)], i + 1))
    return out


def main():
    out = sys.argv[1]
    for folder in ("cells", "blocks"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for name, standing in (("grid_rows", False), ("grid_cols", True)):
        data, _ = ClassicCellWriter().encode(lines(standing), metric())
        with open(os.path.join(out, "cells", name + ".cel"), "wb") as f:
            f.write(data)
        data, _ = BlockCellWriter(native_types=True).encode(lines(standing), metric(), name + ".blk")
        with open(os.path.join(out, "blocks", name + ".blk"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
