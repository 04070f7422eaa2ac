"""Test resources of a map: named entries outside the layers, each a cell
record that a text property names (the property after it holds the record's
index). A resource file starts with a 224-byte header whose u16 words at 6, 8
and 10 are its version triple.

add_test_resources(box, cells, out_dir) adds to a Container:
  64 "towns.tnm"          towns, block-compressed ("XVPZ", cell flag bit 0)
  42 "#roads:router.cel"  a copy of the first detail cell (a name that is no
                          safe file name as it stands)
  40 "coverage.cel"       a copy of the overview cell
  56 "../streets.sdx"     plain bytes under a name that tries to leave its folder
  48 "invalid3.cel"       a cell of five lines whose third is written as not there
  46 "resident.rtr"       a resident router of 5,000,001 bytes (above the size
                          at which small devices swap cells out for routing)
and names 58 "pictures.bld" without storing it. out_dir gets each resource's
unpacked bytes as PROP.bin (but the resident router's) and resources.txt with
one line per resource:
PROP NAME FLAGS SOURCE (FLAGS -1 for the name without an entry; SOURCE the
layer cell a cell resource copies, or -).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datafiles"))

import xvpz  # noqa: E402
from classic_cell import CellObject, ClassicCellWriter, frame_of  # noqa: E402

HEADER = 224
RESIDENT_ROUTER = 5000001


def resource_bytes(tag, triple, body_size):
    head = bytearray(HEADER)
    head[0:4] = tag
    struct.pack_into("<3H", head, 6, *triple)
    body = bytes((i * 7 + 3) & 0xFF for i in range(body_size))
    return bytes(head) + body


def cell_with_invalid_third():
    lines = [CellObject(101, "line", [[(0, 10 * i), (100, 10 * i)]], [(1, 6, i)], 0) for i in range(5)]
    frame = frame_of([p for o in lines for path in o.paths for p in path])
    metric = {"origin_lon": 8.4, "origin_lat": 49.0, "std_lat": 49.0, "scale": 1.0, "units_per_mm": 1.0,
              "frame": frame}
    return ClassicCellWriter().encode(lines, metric, invalid={3})[0]


def add_test_resources(box, cells, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    detail = next(c for c in cells if c[0].startswith("D_"))
    overview = next((c for c in cells if c[0].startswith("O_")), detail)
    towns = resource_bytes(b"TNM1", (2, 5, 7), 70000)
    entries = [(64, "towns.tnm", towns, 1, "-"), (42, "#roads:router.cel", detail[2], 0, detail[0]),
               (40, "coverage.cel", overview[2], 0, overview[0]),
               (56, "../streets.sdx", resource_bytes(b"SDX1", (1, 0, 0), 1000), 0, "-"),
               (48, "invalid3.cel", cell_with_invalid_third(), 0, "-"),
               (46, "resident.rtr", bytes(RESIDENT_ROUTER), 0, "-")]
    with open(os.path.join(out_dir, "resources.txt"), "w") as f:
        for prop, name, raw, flags, source in entries:
            box.add_resource(prop, name, xvpz.container(raw, block_size=16384) if flags & 1 else raw, flags)
            if prop != 46:
                with open(os.path.join(out_dir, "%d.bin" % prop), "wb") as b:
                    b.write(raw)
            f.write("%d %s %d %s\n" % (prop, name, flags, source))
        box.set_text(58, "pictures.bld")
        f.write("58 pictures.bld -1 -\n")
