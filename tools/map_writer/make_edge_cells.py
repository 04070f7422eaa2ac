#!/usr/bin/env python3
"""Writes single classic cells (raw .cel bytes) at the format's limits, for
the cell tests:

    make_edge_cells.py OUTDIR

frame16_fffd / frame16_fffe: cells 0xFFFD and 0xFFFE steps wide (16-bit mode
or not); edge12 / edge13: one edge of 12 or 13 points whose extent bytes name
points that do not give its frame (so a stored frame differs from a computed
one); classes: four objects of class 1658, 1659, 1664, 1665; heights_a: one
edge with heights -3 and 17; heights_b: heights 10 and 10; line_kind0: a line
of seven points in three edges, stored as kind 0; bad_frame_world: a line
across the whole 2^32-unit width, which no shift brings into 24 bits;
short_edges: 17 lines of 4000 two-point edges each (more edges than the
frame table holds, more points than the raw store takes), points of line j
at (40 i, 48 j + 24 (i mod 2)); attr_kinds: seven objects whose attribute 1
is, in turn, the wide text "Zeta", the integers 0 and 7, the 8-bit text
"Alpha", the wide text "Beta", absent (attribute 2 instead) and the wide text
"Alpha" (see ATTR_KIND_OBJECTS).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from classic_cell import KIND_LINE0, CellObject, ClassicCellWriter, frame_of  # noqa: E402


def metric(objects):
    frame = frame_of([p for o in objects for path in o.paths for p in path])
    return {"origin_lon": 8.4, "origin_lat": 49.0, "std_lat": 49.0, "scale": 1.0, "units_per_mm": 1.0,
            "frame": frame}


def write(out, name, objects, **kw):
    data, _ = ClassicCellWriter().encode(objects, metric(objects), **kw)
    with open(os.path.join(out, name + ".cel"), "wb") as f:
        f.write(data)


def line(points, cls=101):
    return CellObject(cls, "line", [points], [(1, 6, 7)], 0)


def zigzag_points(n):
    """Steps of every delta-code length: 10 across, up to 19,999 up or down."""
    return [(10 * i, (i * 7919) % 40000) for i in range(n)]


SCALE_LIMIT_ATTRS = [
    [(133, 6, 25000)], [(132, 6, 25000)], [(132, 6, 50000)], [(133, 6, 50000)], [], [(1, 6, 7)],
    [(132, 6, 10000), (133, 6, 40000)], [(132, 6, 10000), (133, 6, 60000)], [(132, 6, 10000), (1, 6, 0)],
    [(1, 6, 7), (133, 6, 10)],
]


# Attribute 1 of differing types on one cell; the last object's is a wide text.
ATTR_KIND_OBJECTS = [
    [(1, 8, "Zeta")], [(1, 6, 0)], [(1, 6, 7)], [(1, 2, "Alpha")], [(1, 8, "Beta")], [(2, 6, 1)],
    [(1, 8, "Alpha")],
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, width in (("frame16_fffd", 2 * 0xFFFD), ("frame16_fffe", 2 * 0xFFFE)):
        write(out, name, [line([(1000, 1000), (1000 + width, 1000 + 10)])])
    zigzag = [(10 * i, 100 * (i % 2)) for i in range(13)]
    write(out, "edge12", [line(zigzag[:12])], extents={1: [1, 2, 3, 4]})
    write(out, "edge13", [line(zigzag)], extents={1: [1, 2, 3, 4]})
    write(out, "classes", [line([(0, 0), (10, 10)], cls) for cls in (1658, 1659, 1664, 1665)])
    write(out, "heights_a", [line([(0, 0), (10, 10)])], heights={1: [-3, 17]})
    write(out, "heights_b", [line([(0, 0), (10, 10)])], heights={1: [10, 10]})
    write(out, "scale_limits", [CellObject(101, "line", [[(0, 10 * i), (10, 10 * i)]], attrs, 0)
                                for i, attrs in enumerate(SCALE_LIMIT_ATTRS)])
    write(out, "attr_kinds", [CellObject(101, "line", [[(0, 10 * i), (10, 10 * i)]], attrs, 0)
                              for i, attrs in enumerate(ATTR_KIND_OBJECTS)])
    outer = [(0, 0), (400, 0), (400, 400), (0, 400), (0, 0)]
    inner = [(100 + 10 * i, 100 + 5 * (i % 2)) for i in range(13)]
    data, _ = ClassicCellWriter(max_edge_points=5).encode(
        [CellObject(201, "area", [outer, inner], [(1, 6, 7)], 0)], metric([line(outer)]))
    with open(os.path.join(out, "face_line_ring.cel"), "wb") as f:
        f.write(data)
    for name, n in (("attrs255", 255), ("bad_attrs256", 256)):
        write(out, name, [CellObject(101, "line", [[(0, 0), (10, 10)]], [(1000 + i, 6, i) for i in range(n)], 0)])
    for name, n in (("edge65534", 65534), ("bad_edge65535", 65535)):
        pts = zigzag_points(n)
        data, _ = ClassicCellWriter(max_edge_points=65535).encode([line(pts)], metric([line(pts)]))
        with open(os.path.join(out, name + ".cel"), "wb") as f:
            f.write(data)
    for name, refs in (("line4095", 4095), ("bad_line4096", 4096)):
        pts = zigzag_points(refs + 1)
        data, _ = ClassicCellWriter(max_edge_points=2).encode([line(pts)], metric([line(pts)]))
        with open(os.path.join(out, name + ".cel"), "wb") as f:
            f.write(data)
    write(out, "bad_heights_count", [line([(0, 0), (10, 10)])], heights={1: [1, 2, 3]})
    write(out, "bad_heights_edge", [line([(0, 0), (10, 10)])], heights={2: [1, 2]})
    kind0 = [(10 * i, 20 * (i % 3)) for i in range(7)]
    data, _ = ClassicCellWriter(max_edge_points=3, line_kind=KIND_LINE0).encode([line(kind0)], metric([line(kind0)]))
    with open(os.path.join(out, "line_kind0.cel"), "wb") as f:
        f.write(data)
    write(out, "bad_frame_world", [line([(-0x80000000, 0), (0x7FFFFFFF, 10)])])
    short = [line([(40 * i, 48 * j + 24 * (i % 2)) for i in range(4001)]) for j in range(17)]
    data, _ = ClassicCellWriter(max_edge_points=2).encode(short, metric(short))
    with open(os.path.join(out, "short_edges.cel"), "wb") as f:
        f.write(data)
    for n in (49999, 50000):
        data, _ = ClassicCellWriter(max_edge_points=65534).encode([line(zigzag_points(n))],
                                                                   metric([line(zigzag_points(n))]))
        with open(os.path.join(out, "points%d.cel" % n), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
