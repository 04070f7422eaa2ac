#!/usr/bin/env python3
"""Writer of jam files ("JA", versions 3, 4 and 5), written from the format
tables apart from the engine's readers. Columns are written with a chosen
method (0 plain words, 1 packed offset and scale, 2 packed differences) and
bit width; records are split over the blocks as asked; a body can be
scrambled by inverting the reader's step (the states follow the scrambled
bytes). The scrambler's constants are read from the engine's header, where
they are defined once.

  jam_writer.py random OUT.jam OUT.txt --seed N [--version 5] [...]
writes a random record set and, beside it, the records in the order the
reader must hand them out (one "edge next minutes speed" line each after a
header line "count C date D"), so a test can compare without our reader.

  jam_writer.py list OUT.jam OUT.txt --records E:N:M:S,... [--repeat K] [--date D]
writes the given version-5 records (signed edge, next edge or 0, minutes
after the date, speed), the whole list K times over.
"""
import argparse
import math
import os
import random
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SCRAMBLER_HEADER = os.path.join(HERE, "..", "..", "src", "routing", "jam_data", "jam_scrambler.h")
MAX_RECORDS = 0x100000
U32 = 0xFFFFFFFF


def scrambler_constants():
    text = open(SCRAMBLER_HEADER, encoding="utf-8").read()
    names = ["kJamScrambleKeyStep", "kJamScramblePlus", "kJamScrambleRotate", "kJamScrambleXor"]
    return [int(re.search(r"constexpr uint8_t %s = (0x[0-9A-Fa-f]+|\d+);" % n, text).group(1), 0) for n in names]


class BitWriter:
    """Bits least significant first within each byte, bytes in order."""

    def __init__(self):
        self.value = 0
        self.count = 0

    def put(self, v, width):
        assert 0 <= v < (1 << width) or width == 0 and v == 0
        self.value |= v << self.count
        self.count += width

    def packed(self, v):
        """Sign bit (1 positive), two class bits, the magnitude."""
        v = to_signed(v)
        magnitude = abs(v)
        for cls, width in enumerate((2, 13, 21, 32)):
            if magnitude < (1 << width):
                break
        self.put(1 if v >= 0 else 0, 1)
        self.put(cls, 2)
        self.put(magnitude, width)

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def to_signed(v):
    v &= U32
    return v - (1 << 32) if v & 0x80000000 else v


def scale_of(values, base):
    g = 0
    for v in values:
        g = math.gcd(g, (v - base) & U32)
    return g or 1


def column(values, method, width=None):
    """One column: u32 size, the method byte and its content. Values are
    unsigned 32-bit. Returns None when the method cannot carry the values."""
    values = [v & U32 for v in values]
    n = len(values)
    if method == 0:
        body = bytes([0]) + b"".join(struct.pack("<I", v) for v in values)
        return struct.pack("<I", len(body)) + body
    bits = BitWriter()
    if method == 1:
        targets = values
        first = None
    else:
        targets = [(values[i] - values[i - 1]) & U32 for i in range(1, n)]
        first = values[0] if n else 0
    signed = [to_signed(t) for t in targets]
    a = min(signed) if signed else 0
    b = scale_of(signed, a)
    raws = [((t - a) & U32) // b for t in signed]
    if any(((a + b * r) - t) & U32 for r, t in zip(raws, signed)):
        return None
    need = max(raws).bit_length() if raws else 0
    w = need if width is None else width
    if w < need or w > 31:
        return None
    bits.packed(a)
    bits.packed(b)
    if first is not None:
        bits.packed(first)
    bits.put(w, 5)
    for r in reversed(raws):  # the last element's raw value comes first
        bits.put(r, w)
    body = bytes([method]) + bits.bytes()
    return struct.pack("<I", len(body)) + body


def best_column(values, method):
    col = column(values, method)
    return col if col is not None else column(values, 0)


def scramble(body, key):
    """Inverse of the reader's step: from plain bytes to the bytes that the
    reader's pass turns back into them."""
    step, plus_add, rotate_add, xor_add = scrambler_constants()
    size = len(body)
    if size == 0:
        return body
    out = bytearray(body)
    key_sum = sum(key) & 0xFF
    total = (size + len(key)) & U32
    length_sum = sum(total.to_bytes(4, "little")) & 0xFF
    x = (key_sum - length_sum) & 0xFF
    r = (length_sum * key_sum) & 0xFF
    s = (key_sum + length_sum) & 0xFF
    newer, older = key_sum, length_sum
    key_at = len(key) // 2
    substitute = (step * ((size - 1) & 0xFF)) & 0xFF
    for n in range(size):
        i = size - 1 if n == 0 else n - 1
        if key:
            key_byte = key[key_at]
            key_at = (key_at + 1) % len(key)
        else:
            key_byte = substitute
            substitute = (substitute - step) & 0xFF
        seen = (newer + older + key_byte) & 0xFF
        x = (x + seen + xor_add) & 0xFF
        r = (r + seen + rotate_add) & 0xFF
        s = (s + seen + plus_add) & 0xFF
        # reader: plain = rotr(c ^ x, r % 8) - s  =>  c = rotl(plain + s, r % 8) ^ x
        v = (out[i] + s) & 0xFF
        k = r & 7
        v = ((v << k) | (v >> (8 - k))) & 0xFF if k else v
        c = v ^ x
        out[i] = c
        older, newer = newer, c
    return bytes(out)


def start(kind, version):
    return b"JA" + kind + b"%02d" % version


def write_v5(records, date_time, methods, split, kind=b"M", key=b"", word1=0, word2=0):
    """records: (edge, next, minutes, speed); split: records in the first block."""
    header = start(kind, 5) + struct.pack("<IIdI", word1, word2, date_time, len(records))
    body = b""
    if records:
        for part in (records[:split], records[split:]):
            body += struct.pack("<I", len(part))
            for f in range(4):
                body += best_column([r[f] for r in part], methods[f])
    if kind == b"C":
        body = scramble(body, key)
    return header + body


def write_v34(version, name, records, methods, splits, kind=b"M", key=b"", word1=0, word2=0):
    """records: (v1, v2, v3, date_time, v4). Version 4: splits gives the
    record counts of the six blocks."""
    name = name.encode("latin-1")
    header = start(kind, version) + bytes([len(name)]) + name + struct.pack("<III", word1, word2, len(records))
    body = b""
    if version == 3:
        for v1, v2, v3, t, v4 in records:
            body += struct.pack("<IIIIdI", v1, v2, v3, 0, t, v4)
    elif records:
        at = 0
        for k, n in enumerate(splits):
            part = records[at:at + n]
            at += n
            body += struct.pack("<I", len(part))
            body += best_column([r[0] for r in part], methods[0])
            if k % 3 != 0:
                body += best_column([r[1] for r in part], methods[1])
            if k % 3 != 1:
                body += best_column([r[2] for r in part], methods[2])
            base = min((r[3] for r in part), default=0.0)
            body += struct.pack("<d", base)
            body += best_column([round((r[3] - base) * 86400) for r in part], methods[3])
            body += best_column([r[4] for r in part], methods[4])
    if kind == b"C":
        body = scramble(body, key)
    return header + body


def blocks_without_values(records, splits):
    """Version 4 carries value 2 only in the second and third block of each
    group and value 3 only in the first and third: elsewhere they read as
    all ones."""
    out, at = [], 0
    for k, n in enumerate(splits):
        for v1, v2, v3, t, v4 in records[at:at + n]:
            out.append((v1, v2 if k % 3 else U32, v3 if k % 3 != 1 else U32, t, v4))
        at += n
    return out


def decoded_order(records):
    """By edge; whole-edge records first, then by next edge; ties keep order."""
    return sorted(records, key=lambda r: (r[0], r[1] != 0, r[1]))


def random_v5(rng, count, edges):
    return [(rng.choice([-1, 1]) * rng.randint(1, edges), rng.choice([0, 0, rng.randint(-edges, edges)]),
             rng.randint(0, 5000), rng.randint(0, 130)) for _ in range(count)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("mode", choices=["random", "list"])
    ap.add_argument("out")
    ap.add_argument("expect")
    ap.add_argument("--version", type=int, default=5, choices=[3, 4, 5])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--edges", type=int, default=1000)
    ap.add_argument("--methods", default="22101", help="method per column (version 5: edge, next, minutes, "
                    "speed; version 4: value 1, 2, 3, seconds, value 4)")
    ap.add_argument("--split", default="", help="records per block, comma-separated (default: even)")
    ap.add_argument("--key", default="", help="hex bytes; with --scrambled the body is scrambled with it")
    ap.add_argument("--scrambled", action="store_true")
    ap.add_argument("--records", default="", help="list mode: edge:next:minutes:speed, comma-separated")
    ap.add_argument("--repeat", type=int, default=1, help="list mode: times the list is written")
    ap.add_argument("--date", type=float, default=45000.25, help="the file's date-time, days since 1899-12-30")
    ap.add_argument("--sorted", action="store_true", help="write the records in the order the reader hands them out, "
                    "as a server whose columns are runs of differences does")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    key = bytes.fromhex(args.key)
    kind = b"C" if args.scrambled else b"M"
    methods = [int(c) for c in args.methods]
    blocks = 2 if args.version == 5 else 6
    if args.split:
        split = [int(x) for x in args.split.split(",")]
    else:
        split = [args.count // blocks] * blocks
        split[-1] += args.count - sum(split)
    date = args.date
    if args.mode == "list":
        records = [tuple(int(v) for v in r.split(":")) for r in args.records.split(",") if r] * args.repeat
        data = write_v5(records, date, [2, 2, 1, 0], len(records) // 2)
        lines = ["count %d date %r" % (len(records), date)] + ["%d %d %d %d" % r for r in decoded_order(records)]
    elif args.version == 5:
        records = random_v5(rng, args.count, args.edges)
        if args.sorted:
            records = decoded_order(records)
        data = write_v5(records, date, methods[:4], split[0], kind, key)
        lines = ["count %d date %r" % (len(records), date)] + ["%d %d %d %d" % r for r in decoded_order(records)]
    else:
        # Whole seconds from the block's earliest date-time, so the reader's
        # date-times are exact sums.
        records = [(rng.randint(0, U32), rng.randint(0, U32), rng.randint(0, 70000),
                    date + rng.randint(-3000, 90000) / 86400.0, rng.randint(0, 300)) for _ in range(args.count)]
        if args.version == 4:
            records = blocks_without_values(records, split)
        data = write_v34(args.version, "jams-%d" % args.seed, records, methods, split, kind, key)
        lines = ["count %d name jams-%d" % (len(records), args.seed)] + \
                ["%d %d %d %r %d" % r for r in records]
    with open(args.out, "wb") as f:
        f.write(data)
    with open(args.expect, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
