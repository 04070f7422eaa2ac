"""An independent reader of search-index files, written from the format's
description alone: it checks the Monaco map's street, towns and POI indexes
against themselves and against the OpenStreetMap extract, and prints one
line per mismatch (with the OSM id where there is one), then "ok N" or
"failed N".

    python3 read_search_index.py EXTRACT STREETS TOWNS POI
"""
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

SEPARATORS = {ord(c) for c in " \t#$%@^-|/({[.,'\\\"\u00ab\r\n"}
UNITS = 2 ** 32 / 360
problems = []


def need(ok, text):
    if not ok:
        problems.append(text)
    return ok


def upper(u):
    if 97 <= u <= 122 or 224 <= u <= 255 or 1072 <= u <= 1103:
        return u - 32
    if 1104 <= u <= 1119:
        return u - 80
    return {287: 286, 305: 304, 351: 350, 477: 399}.get(u, u)


def crc(data):
    c = 0
    for byte in data:
        for bit in range(8):
            if ((byte >> bit) ^ c) & 1:
                c = (c >> 1) ^ 0xEDB88321
            else:
                c >>= 1
    return c


SECTIONS = {72: 12, 80: 2, 88: 1, 96: 2, 104: 8, 120: 20, 128: 2, 136: 1, 144: 1, 156: 4}
EXTENDED = (164, 176, 192)


class Index:
    def __init__(self, path, kind):
        with open(path, "rb") as f:
            self.b = f.read()
        b = self.b
        need(b[:4] == b"ESXV", path + ": magic")
        self.version, = struct.unpack_from("<H", b, 4)
        self.kind, = struct.unpack_from("<I", b, 24)
        need(struct.unpack_from("<I", b, 20)[0] == 224 and self.kind == kind, path + ": header length or kind")
        self.cols, self.rows, self.flags = struct.unpack_from("<HHI", b, 64)
        self.item_size = 12 if kind == 4 and self.version >= 7 else 9
        self.sec, total = {}, 0
        sizes = dict(SECTIONS)
        sizes[112] = self.item_size
        for at in sorted(sizes) + list(EXTENDED):
            offset, count = struct.unpack_from("<II", b, at)
            size = struct.unpack_from("<I", b, at + 8)[0] if at in EXTENDED else sizes[at]
            data = b[offset:offset + count * size] if count else b""
            need(len(data) == count * size, "%s: section %d past the end" % (path, at))
            self.sec[at] = (data, count)
            total += crc(data)
        need(struct.unpack_from("<I", b, 16)[0] == total & 0xFFFFFFFF, path + ": checksum")
        self.names = self.sec[136][0]
        self.path = path

    def name_at(self, offset, units=None):
        """The name of a record: up to its terminator (kinds 2, 3) or N units."""
        at, out = offset + 12, []
        while at + 2 <= len(self.names) and (units is None or len(out) < units - 1):
            u, = struct.unpack_from("<H", self.names, at)
            if units is None and u == 0:
                break
            out.append(u)
            at += 2
        return out

    def items(self):
        data, count = self.sec[112]
        return [struct.unpack_from("<IHHB", data, i * self.item_size) for i in range(count)]


def word_starts(units):
    starts, i, n = [0], 0, len(units)
    while i < n:
        while i < n and units[i] not in SEPARATORS:
            i += 1
        while i < n and units[i] in SEPARATORS:
            i += 1
        if i < n and not (i + 1 < n and units[i + 1] in SEPARATORS):
            starts.append(i)
    return starts


def check_items(ix, records):
    """records: name record offset -> its name units."""
    items = ix.items()
    keys, letters = [], {}
    for j, (offset, region, second, word, *_) in enumerate(items):
        if not need(offset in records and word >= 12 and word % 2 == 0, "%s: item %d" % (ix.path, j)):
            continue
        units = records[offset]
        i = (word - 12) // 2
        while i < len(units) and units[i] in SEPARATORS:
            i += 1
        key = [upper(u) for u in units[i:]]
        keys.append(key)
        need(second == (units[i + 1] if i + 1 < len(units) else 0), "%s: item %d second letter" % (ix.path, j))
        first = key[0] if key else 0
        letters.setdefault(first, [j, 0])[1] += 1
    need(all(a <= b for a, b in zip(keys, keys[1:])), ix.path + ": items out of order")
    want = sorted((o, 12 + 2 * s) for o, units in records.items() for s in word_starts(units))
    need(sorted((it[0], it[3]) for it in items) == want, ix.path + ": the items are not one per word")
    table, count = ix.sec[104]
    got = {c: list(struct.unpack_from("<II", table, 8 * c)) for c in range(count)}
    need(count == (max(letters) + 1 if letters else 0), ix.path + ": first-letter table length")
    for c in range(count):
        need(got[c] == letters.get(c, [0xFFFFFFFF, 0]), "%s: first letter %d" % (ix.path, c))


def plain_records(ix):
    out, at = {}, 0
    while at + 12 <= len(ix.names):
        units = ix.name_at(at)
        out[at] = units
        at += 12 + 2 * len(units) + 2
    need(at == len(ix.names), ix.path + ": name records not back to back")
    return out


def osm(path):
    proc = subprocess.run(["osmium", "cat", path, "-f", "osm", "-o", "-"], capture_output=True, check=True)
    nodes, ways, tagged = {}, {}, []
    for el in ET.fromstring(proc.stdout):
        tags = {t.get("k"): t.get("v") for t in el.findall("tag")}
        if el.tag == "node":
            nodes[int(el.get("id"))] = (float(el.get("lon")), float(el.get("lat")))
            tagged.append(("n", int(el.get("id")), tags))
        elif el.tag == "way":
            ways[int(el.get("id"))] = ([int(n.get("ref")) for n in el.findall("nd")], tags)
            tagged.append(("w", int(el.get("id")), tags))
    return nodes, ways, tagged


def units_of(text):
    data = text.encode("utf-16-le")
    return list(struct.unpack("<%dH" % (len(data) // 2), data))


def check_streets(ix, extract):
    nodes, ways, tagged = extract
    records = plain_records(ix)
    check_items(ix, records)
    info = ix.sec[144][0]
    named = {}  # node -> names of the highways through it
    for refs, tags in ways.values():
        if "highway" in tags and tags.get("name"):
            for n in refs:
                named.setdefault(n, set()).add(tags["name"])
    houses = {}
    for offset, units in records.items():
        block, = struct.unpack_from("<I", ix.names, offset + 8)
        west, north, east, south, crosses, buildings = struct.unpack_from("<4iHH", info, block)
        need(west <= east and south <= north, "%s: street %d frame" % (ix.path, offset))
        at = block + 20
        name = struct.pack("<%dH" % len(units), *units).decode("utf-16-le")
        for _ in range(crosses):
            cookie, lat, lon = struct.unpack_from("<Iii", info, at)
            at += 12
            other = records.get(cookie & 0x7FFFFFFF)
            if need(cookie & 0x80000000 and other is not None, "%s: crossroad of %s" % (ix.path, name)):
                other_name = struct.pack("<%dH" % len(other), *other).decode("utf-16-le")
                shared = [n for n, names in named.items() if {name, other_name} <= names and
                          (int(nodes[n][1] * UNITS), int(nodes[n][0] * UNITS)) == (lat, lon)]
                need(shared, "crossroad %s / %s shares no node there" % (name, other_name))
        for _ in range(buildings):
            end = info.index(b"\0", at + 8)
            houses.setdefault(name, set()).add(info[at + 8:end].decode("cp1252"))
            at = end + 1
    streets = {n for names in named.values() for n in names}
    for kind, oid, tags in tagged:
        street, number = tags.get("addr:street"), tags.get("addr:housenumber")
        if street in streets and number and "addr:interpolation" not in tags:
            need(number in houses.get(street, ()), "house %s %s (OSM %s%d) not in its street's block" %
                 (number, street, kind, oid))
    items = ix.items()
    table, count = ix.sec[156]
    for e in range(count):
        item, = struct.unpack_from("<I", table, 4 * e)
        need(item == 0xFFFFFFFF or (item < len(items) and items[item][3] == 12), "external entry %d" % e)


def check_towns(ix, extract):
    _, _, tagged = extract
    records = plain_records(ix)
    check_items(ix, records)
    places = {tags["name"] for kind, _, tags in tagged if kind == "n" and "place" in tags and tags.get("name")}
    got = {struct.pack("<%dH" % len(u), *u).decode("utf-16-le") for u in records.values()}
    need(got == places, "towns: %s" % sorted(got ^ places))


def check_poi(ix):
    tiles, count = ix.sec[164]
    size = len(tiles) // count if count else 0
    need(count == ix.cols * ix.rows, "poi: tile count")
    records, expected_at = {}, 0
    for t in range(count):
        offset, length, n = struct.unpack_from("<III", tiles, t * size)
        if not length:
            continue
        need(offset == expected_at, "poi: tile %d not after the one before" % t)
        at, seen = offset, 0
        while at < offset + length:
            rec_len, word = struct.unpack_from("<HH", ix.names, at + 8)
            records[at] = ix.name_at(at, word & 0x3FFF)
            at += rec_len
            seen += 1
        need(at == offset + length and seen == n, "poi: the records of tile %d" % t)
        expected_at = offset + length
    need(expected_at == len(ix.names), "poi: the tiles do not cover the names")
    check_items(ix, records)


def main():
    extract = osm(sys.argv[1])
    check_streets(Index(sys.argv[2], 3), extract)
    check_towns(Index(sys.argv[3], 2), extract)
    check_poi(Index(sys.argv[4], 4))
    for p in problems[:50]:
        print(p)
    print(("failed %d" % len(problems)) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
