"""Writes the street index of a map (map property 56): a kind-3 search index
of version 6 whose regions are the map's towns and whose items are the
streets, each with its buildings.

Layout: the 224-byte header, then the regions (12 bytes: area name, flags
(bit 1: the main region), linked region + 1, name; both names in the UTF-16
pool), the region names, the first-letter table (8 bytes by the capital of
a street's first letter: first item, count), the items (9 bytes: name
record offset, region word (bits 0-11 the region, bit 15 the main region),
second letter, word offset; one item per street, at its name's start,
sorted by name without letter case), the name records (latitude,
longitude (map units, the street's first building), u32 offset of its
information block, the name in UTF-16) and the street information
section: per street its frame (longitude, latitude, longitude, latitude of
its buildings), no crossroads, the building count, then each building:
latitude, longitude and the house number as zero-terminated 8-bit text.
All little-endian; the checksum at 16 is the sum of the section checksums.

addresses_from_elements() takes the addresses of an OpenStreetMap extract
(addr:street, addr:housenumber, addr:city); read_addresses() a listing of
"town|street|latitude|longitude|house" lines; index_bytes() writes the index.
Run alone, it writes the street index of an extract as a file:

    python3 street_index.py EXTRACT OUT.sch MAIN_TOWN
"""
import os
import struct
import sys

# The map codes and the extract reader are the map writer's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))

from poi_index import section_crc, units

SEPARATORS = set(" \t#$%@^-|/({[.,'\\\"\u00ab\r\n")


def _key(name):
    i = 0
    while i < len(name) and name[i] in SEPARATORS:
        i += 1
    return [ord(c.upper()) if len(c.upper()) == 1 else ord(c) for c in name[i:]]


def addresses_from_elements(elements, default_town):
    """(town, street, lat, lon, house) of every tagged address; a way stands
    at its first node."""
    nodes, node_tags, ways, _ = elements
    out = []
    tagged = [(nodes.get(nid), tags) for nid, tags in node_tags.items()]
    tagged += [(nodes.get(refs[0]) if refs else None, tags) for refs, tags in ways.values()]
    for point, tags in tagged:
        if point is None or "addr:street" not in tags or "addr:housenumber" not in tags:
            continue
        out.append((tags.get("addr:city", default_town), tags["addr:street"], point[1], point[0],
                    tags["addr:housenumber"]))
    return sorted(out)


def read_addresses(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\r\n").split("|")
            if len(parts) == 5 and not line.startswith("#"):
                rows.append((parts[0], parts[1], float(parts[2]), float(parts[3]), parts[4]))
    return rows


def index_bytes(rows, main_town, code_page="cp1252", links=None):
    """links: {region: the region it is linked to}; that one gets flag bit 2."""
    links = links or {}
    towns = sorted({r[0] for r in rows} - {main_town})
    towns = [main_town] + towns
    region_of = {t: i for i, t in enumerate(towns)}
    streets = {}
    for town, street, lat, lon, house in rows:
        streets.setdefault((street, region_of[town]), []).append((units(lat), units(lon), house))
    order = sorted(streets, key=lambda s: (_key(s[0]), s[1]))
    pool, regions = [], b""
    for i, t in enumerate(towns):
        at = len(pool)
        pool += list(struct.unpack("<%dH" % (len(t.encode("utf-16-le")) // 2), t.encode("utf-16-le"))) + [0]
        flags = (2 if i == 0 else 0) | (4 if t in links.values() else 0)
        linked = towns.index(links[t]) + 1 if t in links else 0
        regions += struct.pack("<IHHI", at, flags, linked, at)
    names, info, items, max_block = b"", b"", [], 0
    for street, region in order:
        houses = streets[(street, region)]
        block = struct.pack("<4iHH", min(h[1] for h in houses), min(h[0] for h in houses),
                            max(h[1] for h in houses), max(h[0] for h in houses), 0, len(houses))
        for lat, lon, house in houses:
            block += struct.pack("<ii", lat, lon) + house.encode(code_page, "replace") + b"\0"
        record_at = len(names)
        names += struct.pack("<iiI", houses[0][0], houses[0][1], len(info)) + street.encode("utf-16-le") + b"\0\0"
        info += block
        max_block = max(max_block, len(block))
        stripped = street.lstrip("".join(SEPARATORS))
        second = ord(stripped[1]) if len(stripped) > 1 else 0
        items.append((record_at, region | (0x8000 if region == 0 else 0), second, 12, stripped[:1]))
    letters = {}
    for j, it in enumerate(items):
        key = ord(it[4].upper()) if it[4] else 0
        letters.setdefault(key, [j, 0])[1] += 1
    table = b"".join(struct.pack("<II", *letters.get(k, [0xFFFFFFFF, 0]))
                     for k in range(max(letters) + 1 if letters else 0))
    item_bytes = b"".join(struct.pack("<IHHB", *it[:4]) for it in items)
    region_names = struct.pack("<%dH" % len(pool), *pool)
    sections = [(72, regions, len(towns)), (96, region_names, len(pool)), (104, table, len(table) // 8),
                (112, item_bytes, len(items)), (136, names, len(names)), (144, info, len(info))]
    head = bytearray(224)
    body, checksum = b"", 0
    for at, data, count in sections:
        struct.pack_into("<II", head, at, 224 + len(body) if count else 0, count)
        body += data
        checksum += section_crc(data)
    lats = [h[0] for hs in streets.values() for h in hs]
    lons = [h[1] for hs in streets.values() for h in hs]
    scale = 8.381903171539307e-08
    head[0:4] = b"ESXV"
    struct.pack_into("<HHHH", head, 4, 6, 1, 1, 1)
    struct.pack_into("<IIIII", head, 12, 1, checksum & 0xFFFFFFFF, 224, 3, max(len(names), 256))
    if lats:
        struct.pack_into("<4d", head, 32, min(lats) * scale, min(lons) * scale, max(lats) * scale, max(lons) * scale)
    struct.pack_into("<HHI", head, 64, 1, 1, 0)
    struct.pack_into("<I", head, 152, max_block)
    return bytes(head) + body


def add_builder_options(ap):
    """The options of the offline builders' inputs and outputs: the street
    index, the overview-map properties and town text files stored in the
    map, and a user POI index built elsewhere as the map's own."""
    ap.add_argument("--street-index", action="store_true",
                    help="a street index (property 56) from the extract's addr:* tags")
    ap.add_argument("--addresses", help="a street index from a listing of town|street|lat|lon|house lines")
    ap.add_argument("--main-town", help="the main town (property 14); the first region of the street index")
    ap.add_argument("--overview-map", help="the overview map's file name (property 15)")
    ap.add_argument("--global-towns", help="the towns index an overview map names (property 52)")
    ap.add_argument("--map-file", action="append", default=[], metavar="NAME=PATH",
                    help="a file stored in the map under its name (a town text file)")
    ap.add_argument("--poi-index-file", help="a POI index file (vx_poi_container's) as the general-POI index (66)")


def apply_builder_options(box, args, elements, title):
    main = args.main_town or title
    rows = read_addresses(args.addresses) if args.addresses else (
        addresses_from_elements(elements, main) if args.street_index else None)
    if rows is not None:
        box.add_resource(56, "streets.sch", index_bytes(rows, main))
    for number, text in ((14, args.main_town), (15, args.overview_map), (52, args.global_towns)):
        if text:
            box.set_text(number, text)
    if args.poi_index_file:
        with open(args.poi_index_file, "rb") as f:
            box.add_resource(66, "GeneralPOI.idx", f.read())
    for entry in args.map_file:
        name, _, path = entry.partition("=")
        with open(path, "rb") as f:
            box.add_file(name, f.read())


if __name__ == "__main__":
    import sys

    from osm_source import read_elements

    if len(sys.argv) != 4:
        raise SystemExit("usage: street_index.py EXTRACT OUT.sch MAIN_TOWN")
    with open(sys.argv[2], "wb") as out:
        out.write(index_bytes(addresses_from_elements(read_elements(sys.argv[1]), sys.argv[3]), sys.argv[3]))
