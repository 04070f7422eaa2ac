#!/usr/bin/env python3
"""Writes one synthetic cell twice, as a classic cell and as a block cell,
for the cell enumeration benchmark:

    make_bench_cells.py OUTDIR [--objects N ...]

Per N: grid_N.cel and grid_N.blk, a cell 4,000,000 units square holding N
short roads (2 to 6 points, up to 1/200 of the cell long) and N/10 points,
placed at random with a fixed seed.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from block_cell import BlockCellWriter  # noqa: E402
from classic_cell import CellObject, ClassicCellWriter, frame_of  # noqa: E402

SIZE = 4000000


def objects(n, rnd):
    out = []
    for i in range(n):
        x, y = rnd.randrange(SIZE), rnd.randrange(SIZE)
        pts = [(x, y)]
        for _ in range(rnd.randint(1, 5)):
            x = min(SIZE, max(0, x + rnd.randint(-4000, 4000)))
            y = min(SIZE, max(0, y + rnd.randint(-4000, 4000)))
            pts.append((x, y))
        out.append(CellObject(106, "line", [pts], [(7, 6, i)], i))
    for i in range(n // 10):
        out.append(CellObject(200, "point", [[(rnd.randrange(SIZE), rnd.randrange(SIZE))]], [(7, 6, n + i)], 0))
    out.append(CellObject(160, "line", [[(0, 0), (SIZE, SIZE)]], [(7, 6, 0)], 0))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--objects", type=int, nargs="+", default=[4000, 16000, 64000])
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for n in a.objects:
        objs = objects(n, random.Random(n))
        metric = {"origin_lon": 8.4, "origin_lat": 49.0, "std_lat": 49.0, "scale": 1.0, "units_per_mm": 1.0,
                  "frame": frame_of([p for o in objs for path in o.paths for p in path])}
        for name, data in (("grid_%d.cel" % n, ClassicCellWriter().encode(objs, metric)[0]),
                           ("grid_%d.blk" % n, BlockCellWriter().encode(objs, metric, "grid_%d.blk" % n)[0])):
            with open(os.path.join(a.out, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
