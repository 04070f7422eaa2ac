#!/usr/bin/env python3
"""An independent reader of the search-index files the offline builders
write, from the format's tables alone: the user POI index (kind 4) and the
towns index (kind 2).

    search_index_check.py FILE

Checks the header, that every section lies in the file, the checksum, and
for POI indexes deciphers the records with the scrambler's starting table
(read from the C++ source, where it is defined once) and checks the cell
order, the cell table and its short copy, the code runs, the used codes,
the word entries (recomputed from the names by the word rules) and the
first-letter table. For towns indexes it checks the records, the word
entries' order and flags and the first-letter table. Prints one line per
record and per first letter; exits 1 with the reason on the first fault.
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRAMBLER = os.path.join(HERE, "..", "..", "..", "src", "foundation", "checksums", "simple_scrambler.cpp")
SKIP = set(" \t#$%^-|/({[.,@'\\\"\u00ab\r\n")
POI_SEPARATORS = set(" (^|.,-")


def fail(why):
    print("FAULT: " + why)
    sys.exit(1)


def need(ok, why):
    if not ok:
        fail(why)


def key_table():
    text = open(SCRAMBLER).read()
    body = re.search(r"kDefaultTable\[[^\]]*\] = \{([^}]*)\}", text).group(1)
    table = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", body)]
    need(len(table) == 32, "the scrambler's table has 32 bytes")
    return table


def crc(data):
    """Bitwise, least significant bit first, constant 0xEDB88321, from 0, not inverted."""
    c = 0
    for b in data:
        c ^= b
        for _ in range(8):
            c = (c >> 1) ^ (0xEDB88321 & -(c & 1))
    return c


def capital(c):
    u = c.upper()
    return u if len(u) == 1 else c


def sort_key(text):
    i = 0
    while i < len(text) and text[i] in SKIP:
        i += 1
    return [ord(capital(c)) for c in text[i:]]


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def i32(b, at):
    return struct.unpack_from("<i", b, at)[0]


def text_at(b, at, end):
    units = []
    while at + 1 < end and u16(b, at):
        units.append(u16(b, at))
        at += 2
    return struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "surrogatepass")


class Index:
    def __init__(self, data):
        self.data = data
        need(len(data) >= 224 and data[:4] == b"ESXV", "magic ESXV")
        self.version, self.kind = u16(data, 4), u32(data, 24)
        need(u32(data, 20) == 224, "header length 224")
        self.flags = u32(data, 68)
        self.columns, self.rows = u16(data, 64), u16(data, 66)
        self.degrees = struct.unpack_from("<4d", data, 32)  # min lat, min lon, max lat, max lon
        sizes = {72: 12, 80: 2, 88: 1, 96: 2, 104: 8, 112: 12 if self.kind == 4 else 9, 120: 20, 128: 2, 136: 1}
        self.sections = {}
        total = 0
        for at, size in sizes.items():
            total += self.section(at, u32(data, at), u32(data, at + 4), size)
        if self.version >= 10 and self.kind == 4:
            for at in (164, 176):
                total += self.section(at, u32(data, at), u32(data, at + 4), u32(data, at + 8))
        if self.kind == 4 and self.flags & 1:
            total += crc(self.sections[136])  # the enciphered records count twice
        need(total & 0xFFFFFFFF == u32(data, 16), "checksum %08x, header %08x" % (total & 0xFFFFFFFF, u32(data, 16)))

    def section(self, at, offset, count, size):
        end = offset + count * size
        need(count == 0 or end <= len(self.data), "section at header offset %d lies in the file" % at)
        self.sections[at] = self.data[offset:end] if count else b""
        return crc(self.sections[at])

    def table(self, at, size):
        raw = self.sections[at]
        return [raw[i:i + size] for i in range(0, len(raw), size)]


def decipher(records, table):
    out = bytearray(records)
    at = 0
    while at + 12 <= len(out):
        for i in range(12):
            out[at + i] ^= table[i]
        length = u16(out, at + 8)
        need(length >= 12 and at + length <= len(out), "record at %d has a whole length" % at)
        for i in range(length - 12):
            out[at + 12 + i] ^= table[i % 32]
        at += length
    need(at == len(out), "records end at the section's end")
    return bytes(out)


def poi_words(name):
    """The word rules: the name's start, then each token up to the first
    one-letter token a separator follows; none past character 121."""
    words = [0] if name else []
    i, n = 0, len(name)
    while i < n:
        while i < n and name[i] in POI_SEPARATORS:
            i += 1
        if i >= n:
            break
        start = i
        while i < n and name[i] not in POI_SEPARATORS:
            i += 1
        if i - start == 1 and i < n:
            break
        if start > 121:
            break
        if start:
            words.append(start)
    return words


def check_letters(index, firsts, table_at=104):
    letters = index.table(table_at, 8)
    expect = {}
    for j, c in enumerate(firsts):
        k = ord(capital(c)) if c else 0
        expect.setdefault(k, [j, 0])[1] += 1
    need(len(letters) == (max(expect) + 1 if expect else 0), "first-letter table cut after the highest key")
    for k, e in enumerate(letters):
        first, count = u32(e, 0), u32(e, 4)
        want = expect.get(k, [0xFFFFFFFF, 0])
        need([first, count] == want, "first letter %04x: %s, expected %s" % (k, [first, count], want))
        if count:
            print("letter %04x %d %d" % (k, first, count))


def check_poi(index):
    records = decipher(index.sections[136], key_table()) if index.flags & 1 else index.sections[136]
    recs, at = [], 0
    while at < len(records):
        lat, lon, length, n = i32(records, at), i32(records, at + 4), u16(records, at + 8), u16(records, at + 10)
        name = text_at(records, at + 12, at + length)
        need(n == len(name.encode("utf-16-le")) // 2 + 1, "name length with its terminator")
        tail = at + 12 + 2 * n
        need(u32(records, tail) == 0xFFFFFFFF, "stored words 0xFFFF")
        code, label, count = u16(records, tail + 4), u16(records, tail + 6), u16(records, tail + 8)
        need(label != 0 or not name, "a name has its attribute code")
        recs.append({"at": at, "lat": lat, "lon": lon, "len": length, "name": name, "code": code})
        at += length
    need(recs, "at least one POI")
    lat1, lat2 = min(r["lat"] for r in recs), max(r["lat"] for r in recs)
    lon1, lon2 = min(r["lon"] for r in recs), max(r["lon"] for r in recs)
    scale = 8.381903171539307e-08
    need(index.degrees == (lat1 * scale, lon1 * scale, lat2 * scale, lon2 * scale), "header extent in degrees")
    cols, rows = index.columns, index.rows
    width, height = (lon2 - lon1) / cols, (lat2 - lat1) / rows
    for r in recs:
        col = int((r["lon"] - lon1) / width) if width else 0
        row = int((r["lat"] - lat1) / height) if height else 0
        r["cell"] = min(col, cols - 1) + min(row, rows - 1) * cols
    for a, b in zip(recs, recs[1:]):
        need(a["cell"] < b["cell"] or (a["cell"] == b["cell"] and a["code"] >= b["code"]),
             "records in cell order, larger codes first")
    cells, shorts, runs = index.table(164, 36), index.table(120, 20), index.table(176, 20)
    need(len(cells) == cols * rows == len(shorts), "one cell entry per cell")
    run_at = 0
    for c in range(cols * rows):
        mine = [r for r in recs if r["cell"] == c]
        e = cells[c]
        if not mine:
            need(e == b"\0" * 36, "an empty cell's entry is zero")
            continue
        first, size, count = u32(e, 0), u32(e, 4), u32(e, 8)
        need((first, size, count) == (mine[0]["at"], sum(r["len"] for r in mine), len(mine)), "cell %d entry" % c)
        need(e[28:] == b"\xff" * 8 and u32(e, 12) == 0 and u32(e, 16) == 0, "cell %d run-time fields" % c)
        need(shorts[c] == e[:12] + b"\xff\xff\xff\xff" + b"\0" * 4, "cell %d short entry" % c)
        need(u32(e, 20) == run_at, "cell %d first run" % c)
        groups = []
        for i, r in enumerate(mine):
            if not groups or groups[-1][0] != r["code"]:
                groups.append([r["code"], i, 0, r["at"], 0])
            groups[-1][2] += 1
            groups[-1][4] += r["len"]
        need(u32(e, 24) == len(groups), "cell %d run count" % c)
        for code, ordinal, n, offset, size in groups:
            run = runs[run_at]
            need((u16(run, 0), u32(run, 4), u32(run, 8), u32(run, 12), u32(run, 16)) ==
                 (code & 0x3FFF, offset, size, ordinal, n), "run %d of cell %d" % (run_at, c))
            run_at += 1
    need(run_at == len(runs), "every run belongs to a cell")
    codes = [u16(index.sections[80], i) for i in range(0, len(index.sections[80]), 2)]
    need(codes == sorted(set(r["code"] for r in recs)), "used codes ascending, each once")
    by_at = {r["at"]: r for r in recs}
    words = []
    for e in index.table(112, 12):
        at, region, second, offset, code = u32(e, 0), u16(e, 4), u16(e, 6), e[8], u16(e, 10)
        need(at in by_at and e[9] == 0, "a word entry points at a record")
        r = by_at[at]
        need((offset - 12) % 2 == 0 and code == r["code"] & 0x3FFF, "word offset and code")
        text = r["name"][(offset - 12) // 2:]
        r.setdefault("words", []).append((offset - 12) // 2)
        r["region"] = region
        stripped = text.lstrip("".join(SKIP))
        need(second == (ord(stripped[1]) if len(stripped) > 1 else 0), "second letter of '%s'" % text)
        words.append(text)
    keys = [sort_key(w) for w in words]
    need(keys == sorted(keys), "word entries in word order")
    for r in recs:
        need(sorted(r.get("words", [])) == poi_words(r["name"]), "the words of '%s'" % r["name"])
    regions = index.table(72, 12)
    names = index.sections[96]
    for r in recs:
        region = r.get("region", -1)
        rname = text_at(names, 2 * u32(regions[region], 8), len(names)) if 0 <= region < len(regions) else "-"
        print("poi %d %d %d %d %s|%s|%d" % (r["cell"], r["code"], r["lat"], r["lon"], rname, r["name"],
                                           len(r.get("words", []))))
    check_letters(index, [(w.lstrip("".join(SKIP)) or "\0")[0] if w.lstrip("".join(SKIP)) else "" for w in words])
    print("regions %d" % len(regions))


def main():
    index = Index(open(sys.argv[1], "rb").read())
    if index.kind == 4:
        check_poi(index)
    else:
        from town_index_check import check_towns
        check_towns(index, check_letters, text_at, need, sort_key)
    print("OK")


if __name__ == "__main__":
    main()
