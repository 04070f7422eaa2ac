#!/usr/bin/env python3
"""Writer and decoder of the route-index update files (".upd") and of the
"JAMS" jam cache file, from JSON descriptions, written from the format
tables apart from the engine. LZF packing comes from tools/datafiles/xvpz.py;
the unpacker here follows the same LZF format.

  cache_files.py upd DESC.json OUT.upd [DESC OUT ...]   update files of any version
  cache_files.py jam DESC.json OUT.jam [DESC OUT ...]   jam cache files
  cache_files.py check-upd FILE DESC.json decodes FILE, exit 1 unless it is DESC
  cache_files.py check-jam FILE DESC.json
  cache_files.py decode-upd FILE / decode-jam FILE   prints the description

An update description: "version" (1 and up; from 4 the file starts with
"CUPD"), "stamp", "date" (days, version 4 on), "map_version" (version 3 on),
"speeds" ([edge, km/h, "both" | "forward" | "backward" | "both-bits"]),
"turns" ([a, b] pairs, a signed), "allowed_words" (k, version 2 on),
"directions", "markers", "way_types", "closures" ([edge, value]), "created"
(yyyymmdd) and "optional" (how many of the three optional sections are
written, 3 by default). A key "words" with raw words replaces a section's
entries ({"speeds": [...]}) for hostile files.

A jam description: "date", "unique_id", "map_version", "router_edges",
"revision", "kind", "extra", "data" (hex), and for hostile files
"raw_size" / "packed_size" in place of the true ones, "stored" (P = 0, no
data) and "tag" / "signature" / "format_version".
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datafiles"))
from xvpz import lzf_compress  # noqa: E402

MAGIC = b"CUPD"
EDGE24 = 0xFFFFFF
EDGE20 = 0xFFFFF
BACKWARD = 1 << 30
FORWARD = 1 << 31
TURN_BACKWARD = 1 << 24
SPEED_DIRS = {"both": 0, "backward": BACKWARD, "forward": FORWARD, "both-bits": BACKWARD | FORWARD}
OPTIONAL = ["markers", "way_types", "closures"]


def lzf_decompress(data, size):
    """The LZF format: a control byte below 32 starts control + 1 literals;
    otherwise its top three bits are the match length - 2 (7: one more
    length byte follows) and, with the next byte, the offset - 1."""
    out = bytearray()
    i = 0
    while i < len(data):
        c = data[i]
        i += 1
        if c < 32:
            n = c + 1
            if i + n > len(data):
                raise ValueError("literal run past the end")
            out += data[i:i + n]
            i += n
            continue
        length = c >> 5
        if length == 7:
            length += data[i]
            i += 1
        ref = len(out) - ((c & 0x1F) << 8) - data[i] - 1
        i += 1
        if ref < 0:
            raise ValueError("reference before the start")
        for _ in range(length + 2):
            out.append(out[ref])
            ref += 1
    if len(out) != size:
        raise ValueError("unpacked to %d bytes, not %d" % (len(out), size))
    return bytes(out)


# ---- update files ----

def speed_word(entry):
    edge, speed, direction = entry
    return (speed & 0xFF) | (edge & EDGE20) << 8 | SPEED_DIRS[direction]


def edge_word(entry):
    edge, value = entry
    return (value & 0xFF) | (edge & EDGE24) << 8


def turn_words(pair):
    a, b = pair
    return [(abs(a) & EDGE24) | (TURN_BACKWARD if a < 0 else 0), b & EDGE24]


def section_words(desc, key, encode):
    raw = desc.get("words", {})
    if key in raw:
        return raw[key]
    return [encode(e) for e in desc.get(key, [])]


def counted(words, count=None):
    return struct.pack("<I", len(words) if count is None else count) + b"".join(struct.pack("<I", w) for w in words)


def update_bytes(desc):
    version = desc["version"]
    out = bytearray()
    if version >= 4:
        out += MAGIC + struct.pack("<I", version)
        out += struct.pack("<Id", desc.get("stamp", 0), desc.get("date", 0.0))
        out += struct.pack("<H", desc.get("map_version", 0))
    else:
        out += struct.pack("<I", version)
        if version == 3:
            out += struct.pack("<H", desc.get("map_version", 0))
    counts = desc.get("counts", {})
    out += counted(section_words(desc, "speeds", speed_word), counts.get("speeds"))
    turns = desc.get("words", {}).get("turns")
    if turns is None:
        turns = [w for pair in desc.get("turns", []) for w in turn_words(pair)]
    out += struct.pack("<I", counts.get("turns", len(turns)))
    if version >= 2 and turns:
        out += struct.pack("<I", desc.get("allowed_words", 0))
    out += b"".join(struct.pack("<I", w) for w in turns)
    out += counted(section_words(desc, "directions", edge_word), counts.get("directions"))
    out += struct.pack("<I", desc.get("created", 20261228))
    for key in OPTIONAL[:desc.get("optional", 3)]:
        out += counted(section_words(desc, key, edge_word), counts.get(key))
    return bytes(out)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def left(self):
        return len(self.data) - self.at

    def take(self, fmt):
        n = struct.calcsize(fmt)
        if self.at + n > len(self.data):
            raise ValueError("cut short at %d" % self.at)
        v = struct.unpack_from(fmt, self.data, self.at)
        self.at += n
        return v if len(v) > 1 else v[0]

    def words(self, n):
        if 4 * n > self.left():
            raise ValueError("count %d past the bytes" % n)
        return [self.take("<I") for _ in range(n)]


def decode_update(data):
    r = Reader(data)
    d = {}
    first = r.take("<I")
    if first >= 4:
        if struct.pack("<I", first) != MAGIC:
            raise ValueError("no magic")
        d["version"] = r.take("<I")
    else:
        d["version"] = first
    if d["version"] == 0:
        raise ValueError("version 0")
    if d["version"] >= 4:
        d["stamp"], d["date"] = r.take("<I"), r.take("<d")
    if d["version"] >= 3:
        d["map_version"] = r.take("<H")
    d["speeds"] = []
    for w in r.words(r.take("<I")):
        direction = "backward" if w & BACKWARD else "forward" if w & FORWARD else "both"
        d["speeds"].append([(w >> 8) & EDGE20, w & 0xFF, direction])
    n = r.take("<I")
    if d["version"] >= 2 and n:
        d["allowed_words"] = r.take("<I")
    words = r.words(n)
    d["turns"] = [[-(words[i] & EDGE24) if words[i] & TURN_BACKWARD else words[i] & EDGE24, words[i + 1] & EDGE24]
                  for i in range(0, n - 1, 2)]
    d["directions"] = [[w >> 8, w & 0xFF] for w in r.words(r.take("<I"))]
    d["created"] = r.take("<I")
    optional = 0
    for key in OPTIONAL:
        if r.left() == 0:
            break
        d[key] = [[w >> 8, w & 0xFF] for w in r.words(r.take("<I"))]
        optional += 1
    d["optional"] = optional
    if r.left():
        raise ValueError("%d bytes after the last section" % r.left())
    return d


# ---- jam files ----

JAM_TAG = b"JAMS"


def jam_bytes(desc):
    raw = bytes.fromhex(desc.get("data", ""))
    packed = lzf_compress(raw) if raw and not desc.get("stored") else b""
    out = bytearray(struct.pack("<H", desc.get("signature", 0x5856)))
    out += desc.get("tag", "JAMS").encode("ascii")
    out += struct.pack("<H", desc.get("format_version", 0))
    out += struct.pack("<dIHIIIB", desc["date"], desc["unique_id"], desc["map_version"], desc["router_edges"],
                       desc.get("revision", 0), desc.get("kind", 0), desc.get("extra", 10))
    out += struct.pack("<II", desc.get("raw_size", len(raw)), desc.get("packed_size", len(packed)))
    return bytes(out + packed)


def decode_jam(data):
    r = Reader(data)
    signature = r.take("<H")
    tag = bytes(r.data[r.at:r.at + 4])
    r.at += 4
    if signature != 0x5856 or tag != JAM_TAG or r.take("<H") != 0:
        raise ValueError("not a jam file")
    d = {}
    d["date"], d["unique_id"], d["map_version"], d["router_edges"], d["revision"], d["kind"], d["extra"] = \
        r.take("<dIHIIIB")
    raw, packed = r.take("<II")
    if packed > r.left():
        raise ValueError("packed size past the bytes")
    d["data"] = lzf_decompress(r.data[r.at:r.at + packed], raw).hex() if packed else ""
    r.at += packed
    if r.left():
        raise ValueError("%d bytes after the data" % r.left())
    return d


def normalised_jam(desc):
    keys = ["date", "unique_id", "map_version", "router_edges", "revision", "kind", "extra", "data"]
    defaults = {"revision": 0, "kind": 0, "extra": 10, "data": ""}
    return {k: desc.get(k, defaults.get(k)) for k in keys}


def normalised_update(desc):
    """A description as its decoder gives it back."""
    return decode_update(update_bytes(desc))


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    cmd = argv[1]
    if cmd in ("upd", "jam"):
        for d, o in zip(argv[2::2], argv[3::2]):
            desc = json.load(open(d))
            with open(o, "wb") as f:
                f.write(update_bytes(desc) if cmd == "upd" else jam_bytes(desc))
        return 0
    data = open(argv[2], "rb").read()
    try:
        got = decode_update(data) if cmd.endswith("upd") else decode_jam(data)
    except (ValueError, struct.error) as e:
        print("%s: %s" % (argv[2], e))
        return 1
    if cmd.startswith("decode"):
        print(json.dumps(got, sort_keys=True))
        return 0
    want = json.load(open(argv[3]))
    want = normalised_update(want) if cmd == "check-upd" else normalised_jam(want)
    if got != want:
        print("decoded: %s\nwanted:  %s" % (json.dumps(got, sort_keys=True), json.dumps(want, sort_keys=True)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
