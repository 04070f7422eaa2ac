#!/usr/bin/env python3
"""Writes single block cells (raw block bytes) for the block cell tests:

    make_block_cells.py OUTDIR

Every file is named as the cell it holds (its strip index is enciphered with
that name's stem and key 0, except keyed.blk: key 0x7A123456).

- strips.blk: a 200,000 x 400,000 cell (strips of 10,000 units) with lines
  and points placed around strips 2-8 and 38-39; class code = object id.
- router.blk / A1_07.blk / a.b.c / keyed.blk: the same objects in the router
  layout, and the standard layout under other names and a key.
- version2.blk / version4.blk: strips.blk with another version.
- small.blk: a small cell (in cell units, 4-byte node records) with heights,
  texts of every type, an area with triangles, a 40-point line;
  small24.blk: the same with 6-byte node records.
- notext.blk: small.blk with metric field 92 = 0.
- longedge.blk: small.blk claiming at most 10 points per edge.
- scales.blk: 20 lines shown up to any scale, with a scale list (threshold
  1,000,000); shown.blk: shown only between 1:1,000 and 1:100,000.
- onepoint.blk: a POI cell of one point, whose frame gets a height of one unit.
- cut.blk: three lines whose inner points take codes of 1, 2 and 4 bytes: 6
  points, 16 points with a stored frame, and last in the coordinate data the
  cell's longest edge, 70 points whose last two inner points take a 4-byte x
  and 1-byte y, then a 4-byte x and 4-byte y; cut.txt lists its objects (the
  expectation text of write_vxmap.py). cut1.blk ... cut10.blk: cut.blk with
  that many bytes dropped from the end of its coordinate data.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from block_cell import BlockCellWriter  # noqa: E402
from classic_cell import CellObject, frame_of  # noqa: E402
from write_vxmap import write_expect_text  # noqa: E402


def metric(objects, frame=None):
    frame = frame or frame_of([p for o in objects for path in o.paths for p in path])
    return {"origin_lon": 8.4, "origin_lat": 49.0, "std_lat": 49.0, "scale": 1.0, "units_per_mm": 1.0,
            "frame": frame}


def line(cls, points, attrs=None):
    return CellObject(cls, "line", [points], attrs if attrs is not None else [(7, 1, cls)], cls)


def point(cls, x, y):
    return CellObject(cls, "point", [[(x, y)]], [(7, 1, cls)], cls)


# Lines by their y extent (x spread so that x1 differs); class = id.
STRIP_OBJECTS = [
    line(1, [(1000, 25000), (3000, 45000)]),      # strips 2..4
    line(2, [(2000, 25000), (4000, 55000)]),      # strips 2..5
    line(3, [(3000, 52000), (5000, 58000)]),      # strip 5
    point(4, 5000, 55000),                        # strip 5
    line(5, [(6000, 61000), (7000, 62000), (8000, 61500)]),  # strip 6; strip 7 empty
    line(6, [(9000, 81000), (9500, 82000)]),      # strip 8
    line(7, [(10000, 385000), (12000, 396000)]),  # strips 38..39
    line(8, [(13000, 395000), (14000, 399000)]),  # strip 39
    point(9, 0, 0),
    point(10, 200000, 400000),                    # the cell's corners
    line(11, [(150000, 52000), (160000, 53000)]),  # strip 5, right of most frames
    line(12, [(100000, 52000), (110000, 53000)]),  # strip 5
]


def coded_walk(start, count):
    """count points from start; point i's x and y steps take the code sizes
    of CUT_STEPS[i % 4] (in stored units of half a cell unit), y going up
    below 40,000 and down from there."""
    steps = {1: 40, 2: 3000, 4: 20000}  # 20, 1500 and 10000 stored units
    pts = [start]
    for i in range(1, count):
        wx, wy = CUT_STEPS[i % len(CUT_STEPS)]
        x, y = pts[-1]
        pts.append((x + steps[wx], y + (steps[wy] if y < 40000 else -steps[wy])))
    return pts


CUT_STEPS = [(4, 4), (2, 4), (1, 2), (4, 1)]
CUT_OBJECTS = [line(31, coded_walk((100, 30000), 6)),
               line(32, coded_walk((200, 30200), 16)),
               line(33, coded_walk((300, 30400), 70))]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def write(name, objects, writer=None, m=None, **kw):
        data, _ = (writer or BlockCellWriter(native_types=True)).encode(objects, m or metric(objects), name, **kw)
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    for name in ("strips.blk", "A1_07.blk", "a.b.c"):
        write(name, STRIP_OBJECTS)
    write("keyed.blk", STRIP_OBJECTS, key=0x7A123456)
    write("router.blk", STRIP_OBJECTS, BlockCellWriter(native_types=True, router=True))
    write("version2.blk", STRIP_OBJECTS, version=2)
    write("version4.blk", STRIP_OBJECTS, version=4)
    write("onepoint.blk", [point(4, 5000, 55000)])

    texts = [(1, 4, "Haupt\u00dfstra\u00dfe"), (2, 6, "B 10"), (3, 1, -7), (4, 2, 1.5), (5, 3, 2.25),
             (6, 10, 123456), (8, 11, 65000), (9, 12, -300), (10, 13, 200), (11, 14, 7), (12, 4, "Au")]
    square = [(0, 0), (400, 0), (400, 400), (0, 400), (0, 0)]
    small = [line(21, [(10 * i, 50 * (i % 3)) for i in range(40)], texts),
             CellObject(22, "area", [square], [(7, 1, 22)], 22),
             line(23, [(100, 100), (200, 300), (300, 100)], [(7, 1, 23)]),
             point(24, 250, 250)]
    tri = {2: [0, 1, 2, 0, 2, 3, 3, 150, 0]}
    heights = {3: [-3, 5, 17]}  # the edge of object 23
    for name, kw in (("small.blk", {}), ("small24.blk", {"nodes16": False}), ("notext.blk", {"longest_text": 0}),
                     ("longedge.blk", {"claim_points": 10})):
        write(name, small, triangles=tri, heights=heights, classic_steps=False, **kw)

    limits = [3000000, 1000000, 1000000] + [500000] * 17
    lines = [line(100 + i, [(1000 * i, 500 * i), (1000 * i + 500, 500 * i + 300)],
                  [(133, 1, v), (7, 1, 100 + i)]) for i, v in enumerate(limits)]
    # Its scale limit is not the first attribute: the scale test passes it.
    lines[3] = line(103, lines[3].paths[0], [(7, 1, 103), (133, 1, 500000)])
    write("scales.blk", lines, scale_range=(0, 0xFFFFFFFF))
    write("shown.blk", lines, scale_range=(1000, 100000))

    _, listing = BlockCellWriter(native_types=True).encode(CUT_OBJECTS, metric(CUT_OBJECTS), "cut.blk",
                                                           classic_steps=False)
    with open(os.path.join(out, "cut.txt"), "w") as f:
        write_expect_text(f, [], [dict(listing, name="cut.blk")])
    for k in range(11):
        write("cut%s.blk" % (k or ""), CUT_OBJECTS, classic_steps=False, coords_cut=k)


if __name__ == "__main__":
    main()
