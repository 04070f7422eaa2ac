"""The older lane-graph layout of a map (the Kestl arrays file) and its
exlanes file "NDEA", written from the map writer's route index cache (NCAA,
46.bin) and lane-graph index (NDXI, 48.bin) as they lie in a road map's
resource folder, from the format tables apart from the engine's readers.

    python3 kestl_arrays.py RESOURCES_DIR ARRAYS NDEA [--prefix]

Lanes are numbered e for an edge e >= 0 and n - e for e < 0 (lane n is
edge 0 backwards). Arrays, little-endian: edge records (4n, written 0),
lane records (8n: byte 0 the lane's speed in km/h), edge lengths (4n:
bytes 1-3), lane turn info (8n: byte 0 the count, bytes 1-3 the first
record), turn records (4 (t + 5), five spare records of 0): byte 0 the turn
type, bytes 1-3 the target lane in bits 0-22 and forbidden in bit 23. A
lane with a direction starts with its U-turn record (type 255, forbidden
when the lane graph's U-turn flag is set), then the lane graph's turns in
its order, with their class as the type. The header holds three texts
(written "kestl", the unique id in decimal, and nothing) and, with
--prefix, the version 3 before them.

Exlane byte: bit 0 the edge's marker is 2 ("sideway"); bits 1-7: the
smallest speed among the targets of the lane's turns (not its U-turn) times
127 over the lane's own speed when the lane is faster, else 127 (lane 0
and lanes without turns 127).
"""
import argparse
import struct

SPARE_TURNS = 5
U_TURN_TYPE = 255
SIDEWAY = 2


def read_cache(data):
    assert data[:4] == b"NCAA" and struct.unpack_from("<H", data, 4)[0] == 4
    identity = data[6:18]
    n, big, blob, turn_length, _ = struct.unpack_from("<5I", data, 18)
    calc = data[38:38 + 3 * n]
    extra = data[38 + 3 * n:38 + 7 * n]
    bigs = data[38 + 7 * n:38 + 7 * n + 7 * big]

    def own(edge):
        word = struct.unpack_from("<I", extra, 4 * edge)[0]
        if word & 0x80000000:
            word = struct.unpack_from("<I", bigs, 7 * (word & 0x7FFFFFFF))[0]
        return word

    def speed(signed):
        return calc[3 * abs(signed) + (0 if signed > 0 else 1)] >> 1

    def marker(edge):
        return (own(edge) >> 19) & 31

    return identity, n, speed, marker


def read_lane_graph(data):
    """(n, lengths per edge, per xi lane (u-turn flag, [(target xi lane, class, forbidden)]))."""
    assert data[2:6] == b"NDXI" and data[6] == 2
    n, t = struct.unpack_from("<II", data, 19)
    scale = data[27]
    base = 28
    lengths = []
    for e in range(n):
        stored = int.from_bytes(data[base + 3 * e:base + 3 * e + 3], "little")
        lengths.append(stored if scale == 255 else stored * 255 // scale)
    lanes_at = base + 3 * n
    turns_at = lanes_at + 8 * n
    lanes = []
    for lane in range(2 * n):
        b = data[lanes_at + 4 * lane:lanes_at + 4 * lane + 4]
        count = b[0] & 15
        first = (b[1] >> 2) | b[2] << 6 | b[3] << 14
        turns = []
        for i in range(count):
            w = struct.unpack_from("<I", data, turns_at + 4 * (first + i))[0]
            turns.append((w & 0x1FFFFF, (w >> 21) & 3, (w >> 23) & 1))
        lanes.append((bool(b[0] & 0x10), turns))
    return n, lengths, lanes


def kestl_lane(e, n):
    return e if e >= 0 else n - e


def kestl_edge(lane, n):
    return lane if lane < n else n - lane


def build(cache_bytes, ndxi_bytes):
    identity, n, speed, marker = read_cache(cache_bytes)
    n2, lengths, xi_lanes = read_lane_graph(ndxi_bytes)
    assert n == n2
    lane_speed = [0] * (2 * n)
    info, records = [], []
    for lane in range(2 * n):
        e = kestl_edge(lane, n)
        if e == 0:
            info.append((0, len(records)))
            continue
        lane_speed[lane] = speed(e)
        no_uturn, turns = xi_lanes[e + n]
        first = len(records)
        records.append((U_TURN_TYPE, kestl_lane(-e, n), 1 if no_uturn else 0))
        for target, cls, forbidden in turns:
            records.append((cls, kestl_lane(target - n, n), forbidden))
        info.append((len(records) - first, first))
    exlanes = bytearray(2 * n)
    for lane in range(2 * n):
        count, first = info[lane]
        factor = 127
        if lane != 0 and count >= 2:
            slowest = min(lane_speed[r[1]] for r in records[first + 1:first + count])
            if lane_speed[lane] > slowest:
                factor = slowest * 127 // lane_speed[lane]
        side = 1 if marker(abs(kestl_edge(lane, n))) == SIDEWAY else 0
        exlanes[lane] = factor << 1 | side
    return identity, n, lengths, lane_speed, info, records, bytes(exlanes)


def text(b):
    return struct.pack("<H", len(b)) + b


def arrays_bytes(identity, n, lengths, lane_speed, info, records, prefix):
    uid, version, sub, _ = struct.unpack("<IHHI", identity)
    out = bytearray(struct.pack("<H", 3) if prefix else b"")
    out += text(b"kestl") + text(str(uid).encode()) + text(b"")
    out += struct.pack("<HHIHII", version, sub, 0, 0, n, len(records))
    out += bytes(4 * n)
    for lane in range(2 * n):
        out += bytes([lane_speed[lane], 0, 0, 0])
    for e in range(n):
        out += struct.pack("<I", (lengths[e] & 0xFFFFFF) << 8)
    for count, first in info:
        out += struct.pack("<I", count | first << 8)
    for kind, target, forbidden in records:
        out += struct.pack("<I", kind | (target | forbidden << 23) << 8)
    out += bytes(4 * SPARE_TURNS)
    return bytes(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("resources")
    ap.add_argument("arrays")
    ap.add_argument("ndea")
    ap.add_argument("--prefix", action="store_true", help="write the version 3 before the texts")
    a = ap.parse_args()
    with open(a.resources + "/46.bin", "rb") as f:
        cache = f.read()
    with open(a.resources + "/48.bin", "rb") as f:
        ndxi = f.read()
    identity, n, lengths, lane_speed, info, records, exlanes = build(cache, ndxi)
    with open(a.arrays, "wb") as f:
        f.write(arrays_bytes(identity, n, lengths, lane_speed, info, records, a.prefix))
    with open(a.ndea, "wb") as f:
        f.write(b"NDEA" + struct.pack("<H", 0) + identity + exlanes)


if __name__ == "__main__":
    main()
