"""Writes the route maker's state file "rmstate.bin" from a JSON description,
laid out from the format's tables: an 8-byte header ("VX", "ROMA", version),
the map identities, the route's pieces in their binary form and the last
cuts as 120-byte records; little-endian throughout, nothing padded.

    python3 tools/route_state/write_rmstate.py DESCRIPTION.json OUT
        [--version N] [--bump-identity I] [--extra-piece]
        [--count-beyond identities|pieces|cuts|heights]

The options make the files a reader must refuse: another version, the
unique id of identity I raised by one (a map updated since), the last
piece written twice (more pieces than cuts), or a count far beyond the
bytes that follow it (the first piece's heights for "heights").

Description: {"identities": [[unique id, version, subversion, extra], ...],
"pieces": [piece, ...], "cuts": [cut, ...]}. A piece names any of: edge_count,
points [[x, y]], heights, edges, res [[edge, fe, length, covered, speed,
time, weight, reserved]], point_indexes, names, name_indexes, length, time
(null: unset), frame [x1, y1, x2, y2], geo_frame, map, level, left_traffic,
metric {field: value}, start and finish {point, direction, edge_point,
edge, segment, fraction, along}, start_kind, finish_kind, seg_no,
seg_part; what it leaves out holds a new piece's value. A cut: start and
finish {position, course (null: none), map, own_map}, seg_no, map,
jam_stamp [data, update].
"""
import argparse
import json
import struct
import sys

DBL_MAX = sys.float_info.max
UNSET = -1e10
NO_INDEX = 0xFFFFFFFF
BEYOND = 0x10000000

# The cell metric record, 120 bytes, as the route pieces keep it.
METRIC_FIELDS = [
    ("origin_lon", "d"), ("origin_lat", "d"), ("scale", "I"), ("units_per_metre", "I"), ("std_lat", "d"),
    ("frame_x1", "i"), ("frame_y1", "i"), ("frame_x2", "i"), ("frame_y2", "i"),
    ("objects", "I"), ("edges", "I"), ("units_per_mm", "d"),
    ("step", "I"), ("round_mask", "I"), ("shift", "I"), ("nodes16", "I"), ("origin_x", "i"), ("origin_y", "i"),
    ("min_height", "h"), ("max_height", "h"),
    ("longest_text", "I"), ("max_edge_points", "I"), ("strips", "I"), ("scale_list_threshold", "I"),
    ("flags", "I"), ("max_shown_scale", "I"), ("min_shown_scale", "I"),
]


class Out:
    def __init__(self):
        self.b = bytearray()

    def put(self, fmt, *values):
        self.b += struct.pack("<" + fmt, *values)

    def count(self, n, beyond=False):
        self.put("I", BEYOND if beyond else n)


def course(value):
    # A course outside -1080..1080 degrees (or none) is stored as DBL_MAX.
    return value if value is not None and -1080 <= value <= 1080 else DBL_MAX


def length(value):
    return value if value is not None and value >= 0 else DBL_MAX


def duration(value):
    return value if value is not None and 0 <= value < 1e20 else DBL_MAX


def point_info(o, p):
    point = p.get("point", [DBL_MAX, DBL_MAX])
    edge_point = p.get("edge_point", [DBL_MAX, DBL_MAX])
    o.put("dd", *point)
    o.put("d", course(p.get("direction")))
    o.put("dd", *edge_point)
    o.put("IIdI", p.get("edge", 0), p.get("segment", 0), p.get("fraction", 0.0), p.get("along", 0))


def vector(o, items, fmt, beyond=False):
    # A u32 count, then each element.
    o.count(len(items), beyond)
    for item in items:
        o.put(fmt, *(item if isinstance(item, (list, tuple)) else [item]))


def piece(o, p, beyond_heights=False):
    o.put("I", p.get("edge_count", 0))
    vector(o, p.get("points", []), "ii")
    vector(o, p.get("heights", []), "h", beyond_heights)
    vector(o, p.get("edges", []), "i")
    vector(o, p.get("res", []), "iIIIddII")
    vector(o, p.get("point_indexes", []), "I")
    names = p.get("names", [])
    o.count(len(names))
    for name in names:
        units = name.encode("utf-16-le")
        o.put("I", len(units) // 2)
        o.b += units
    vector(o, p.get("name_indexes", []), "H")
    o.put("d", length(p.get("length")))
    o.put("d", duration(p.get("time")))
    o.put("iiii", *p.get("frame", [0, 0, 0, 0]))
    o.put("dddd", *p.get("geo_frame", [DBL_MAX] * 4))
    o.put("IIB", p.get("map", NO_INDEX), p.get("level", 0), p.get("left_traffic", 0))
    metric = p.get("metric", {})
    unknown = set(metric) - {name for name, _ in METRIC_FIELDS}
    if unknown:
        raise SystemExit("unknown metric fields: %s" % ", ".join(sorted(unknown)))
    for name, fmt in METRIC_FIELDS:
        o.put(fmt, metric.get(name, 0))
    point_info(o, p.get("start", {}))
    point_info(o, p.get("finish", {}))
    o.put("IIII", p.get("start_kind", 0), p.get("finish_kind", 0), p.get("seg_no", NO_INDEX),
          p.get("seg_part", NO_INDEX))


def cut_point(o, p):
    o.put("dd", *p.get("position", [DBL_MAX, DBL_MAX]))
    o.put("d", course(p.get("course")))
    o.put("II", p.get("map", NO_INDEX), p.get("own_map", NO_INDEX))
    o.put("dd", 0.0, 0.0)


def state(desc, version=6, bump=None, extra_piece=False, beyond=None):
    o = Out()
    o.put("H", 0x5856)
    o.b += b"ROMA"
    o.put("H", version)
    identities = [list(i) for i in desc["identities"]]
    if bump is not None:
        identities[bump][0] += 1
    o.count(len(identities), beyond == "identities")
    for uid, ver, sub, extra in identities:
        o.put("IHHI", uid, ver, sub, extra)
    pieces = list(desc["pieces"])
    if extra_piece:
        pieces.append(pieces[-1])
    o.count(len(pieces), beyond == "pieces")
    for i, p in enumerate(pieces):
        piece(o, p, beyond == "heights" and i == 0)
    cuts = desc["cuts"]
    o.count(len(cuts), beyond == "cuts")
    for c in cuts:
        cut_point(o, c["start"])
        cut_point(o, c["finish"])
        o.put("II", c.get("seg_no", NO_INDEX), c.get("map", NO_INDEX))
        o.put("dd", *c.get("jam_stamp", [0.0, 0.0]))
    return bytes(o.b)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("description")
    ap.add_argument("out")
    ap.add_argument("--version", type=int, default=6)
    ap.add_argument("--bump-identity", type=int)
    ap.add_argument("--extra-piece", action="store_true")
    ap.add_argument("--count-beyond", choices=["identities", "pieces", "cuts", "heights"])
    a = ap.parse_args()
    with open(a.description) as f:
        desc = json.load(f)
    data = state(desc, a.version, a.bump_identity, a.extra_piece, a.count_beyond)
    with open(a.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
