"""Writes the POI search indexes of a map: general POI (map property 66),
traffic signs (70) and speed cameras (72), each a kind-4 search index of
version 10 as the map's resource.

Layout: the 224-byte header, then the topic ("topic:" and the dictionary's
name), the used-code list, the first-letter table, the item records (one
per word of a name, sorted by word), the names section (the POI records
grouped by tile in ascending tile order, within a tile by object code),
the 36-byte tile records and the 20-byte code records. All little-endian,
byte-packed. The tile of a point is its offset from the grid's minimum
corner in map units divided by the tile size, truncated, the last column
or row taking the frame's maximum.

index_bytes(pois, topic) gives the file; add_poi_indexes(box, points)
adds the three resources to a Container.
"""
import math
import os
import struct
import sys

# The map codes and the extract reader are the map writer's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))

import map_codes as mc  # noqa: E402
from index_file import NO_REGION, Items, region_table, section_crc, units_of  # noqa: E402

UNITS_PER_DEGREE = 11930464.711111112
VERSION = 10
KIND_POI = 4
HEADER = 224
PROPERTIES = ((66, "GeneralPOI", "GeneralPOI.idx"), (70, "TrafficSign", "TrafficSign.idx"),
              (72, "Radars", "Radars.idx"))


def units(degrees):
    return int(degrees * UNITS_PER_DEGREE)  # truncated toward zero


class Poi:
    def __init__(self, lon, lat, code, name, osm_id, zones=(), texts=()):
        self.lon, self.lat, self.code, self.name, self.osm_id = lon, lat, code, name or "", osm_id
        self.zones = list(zones)  # (attribute code, value) of the warning zones
        self.texts = list(texts)  # (attribute code, text) of further text attributes


def read_zones(path):
    """OSM id -> the zone attributes of one listing line "OSM_ID DIRECTION1
    LENGTH1 DIRECTION2 LENGTH2 SHAPE [SPEED]" (# starts a comment)."""
    zones = {}
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split()
            if len(fields) in (6, 7):
                values = [int(v) for v in fields]
                zones[values[0]] = list(zip(mc.ZONE_ATTRS, values[1:]))
    return zones


def read_texts(path):
    """OSM id -> the text attributes of one listing line "OSM_ID CODE TEXT"
    (the text runs to the end of the line; # starts a comment)."""
    texts = {}
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split(None, 2)
            if len(fields) == 3:
                texts.setdefault(int(fields[0]), []).append((int(fields[1]), fields[2].strip()))
    return texts


def tag_zones(obj):
    """The zone direction a sign or camera's own direction tag gives."""
    return [(code, value) for code, _, value in obj.attrs if code == mc.ATTR_ZONE_DIRECTION1]


def record_bytes(poi):
    """One POI record: point, length, name, stored words, code, label code,
    the source id and the zone values as integer attributes, then the text
    attributes (kind 4: a unit count and the UTF-16 units)."""
    name = poi.name[:500].encode("utf-16-le") + b"\0\0"
    n = len(name) // 2
    values = [(mc.ATTR_OSM_ID, poi.osm_id & 0xFFFFFFFF)] + poi.zones
    attrs = b"".join(struct.pack("<HHi", code, 1, struct.unpack("<i", struct.pack("<I", v & 0xFFFFFFFF))[0])
                     for code, v in values)
    for code, text in poi.texts:
        encoded = text.encode("utf-16-le")
        attrs += struct.pack("<HHH", code, 4, len(encoded) // 2) + encoded
    count = len(values) + len(poi.texts)
    tail = struct.pack("<HHHHH", 0xFFFF, 0xFFFF, poi.code, mc.ATTR_NAME if poi.name else 0, count) + attrs
    length = 12 + len(name) + len(tail)
    return struct.pack("<iiHH", units(poi.lat), units(poi.lon), length, n) + name + tail


def _hex(text):
    units_ = text.encode("utf-16-le")
    return "".join("%04x" % int.from_bytes(units_[i:i + 2], "little") for i in range(0, len(units_), 2)) or "-"


def grid_of(count):
    side = max(1, min(64, int(round(math.sqrt(count / 1.0)))))
    return side, side


def index_bytes(pois, topic, listing=None, regions=None, grid=None, frame=None):
    """The index file; listing, when given, gets the lines of expect_lines().
    regions (regions.py): the table the items' regions index, else none;
    grid (columns, rows) and frame (lon1, lat1, lon2, lat2) replace the
    ones the POI give."""
    lon1, lat1 = min(p.lon for p in pois), min(p.lat for p in pois)
    lon2, lat2 = max(p.lon for p in pois), max(p.lat for p in pois)
    if lon2 - lon1 < 1e-4:
        lon1, lon2 = lon1 - 5e-4, lon2 + 5e-4
    if lat2 - lat1 < 1e-4:
        lat1, lat2 = lat1 - 5e-4, lat2 + 5e-4
    if frame:
        lon1, lat1, lon2, lat2 = frame
    cols, rows = grid or grid_of(len(pois))
    u_lon1, u_lat1, u_lon2, u_lat2 = units(lon1), units(lat1), units(lon2), units(lat2)
    width, height = (u_lon2 - u_lon1) / cols, (u_lat2 - u_lat1) / rows

    def tile_of(p):
        col = min(cols - 1, int((units(p.lon) - u_lon1) / width))
        row = min(rows - 1, int((units(p.lat) - u_lat1) / height))
        return row * cols + col

    tiles = [[] for _ in range(cols * rows)]
    for p in pois:
        tiles[tile_of(p)].append(p)
    names, tile_recs, code_recs, items = bytearray(), [], [], Items(12)
    for t, members in enumerate(tiles):
        members.sort(key=lambda p: (p.code, p.osm_id))
        start, first_code = len(names), len(code_recs)
        for ordinal, p in enumerate(members):
            at = len(names)
            if ordinal == 0 or members[ordinal - 1].code != p.code:
                code_recs.append([p.code, at, ordinal, 0])
            code_recs[-1][3] += 1
            items.add(units_of(p.name), at, regions.of(p.lon, p.lat) if regions else NO_REGION, p.code)
            names += record_bytes(p)
        tile_recs.append((start, len(names) - start, len(members), first_code, len(code_recs) - first_code))
        if listing is not None:
            for ordinal, p in enumerate(members):
                region = regions.of(p.lon, p.lat) if regions else NO_REGION
                texts = dict(p.texts)
                listing.append("poi %d %d %d %d %d %d %s %d %s %s\n" % (
                    t, ordinal, units(p.lon), units(p.lat), p.code, p.osm_id & 0xFFFFFFFF, _hex(p.name), region,
                    _hex(texts.get(mc.ATTR_STRNAM, "")), _hex(texts.get(mc.ATTR_NUMBER, ""))))
    if listing is not None:
        listing.insert(0, "index %s %d %d %d\n" % (topic, cols, rows, len(pois)))
    letters_bytes, top = items.letters()
    item_bytes = items.records()
    topic_units = ("topic:" + topic).encode("utf-16-le") + b"\0\0"
    used = sorted({p.code for p in pois})
    used_bytes = struct.pack("<%dH" % len(used), *used)
    # The two scale values read "not computed": the drawing computes a tile's
    # range from its codes on first use, as for the user POI builder's files.
    tile_bytes = b"".join(struct.pack("<9I", off, size, n, 0xFFFFFFFF, 0, fc, nc, 0xFFFFFFFF, 0xFFFFFFFF)
                          for off, size, n, fc, nc in tile_recs)
    code_bytes = b"".join(struct.pack("<HHIIII", code, 0, at, 0, ordinal, n) for code, at, ordinal, n in code_recs)

    pool = []
    region_bytes = region_table(regions.records(), pool) if regions else b""
    pool_bytes = struct.pack("<%dH" % len(pool), *pool)
    parts = (("regions", region_bytes, len(region_bytes) // 12), ("pool", pool_bytes, len(pool)),
             ("topic", topic_units, len(topic_units) // 2), ("used", used_bytes, len(used)),
             ("letters", letters_bytes, top), ("items", item_bytes, len(item_bytes) // 12),
             ("names", bytes(names), len(names)), ("tiles", tile_bytes, len(tile_recs)),
             ("codes", code_bytes, len(code_recs)))
    body, sections = bytearray(), {}
    for key, data, count in parts:
        sections[key] = (HEADER + len(body), count)
        body += data
    checksum = sum(section_crc(data) for _, data, _ in parts) & 0xFFFFFFFF
    longest = max(len(record_bytes(p)) for p in pois)
    head = bytearray(HEADER)
    struct.pack_into("<4sH3HIIII", head, 0, b"ESXV", VERSION, 1, 0, 0, 1, checksum, HEADER, KIND_POI)
    struct.pack_into("<I", head, 28, max(256, longest))
    struct.pack_into("<4d", head, 32, lat1, lon1, lat2, lon2)
    struct.pack_into("<HHI", head, 64, cols, rows, 0)
    for at, key in ((72, "regions"), (96, "pool"), (80, "used"), (104, "letters"), (112, "items"), (128, "topic"), (136, "names")):
        struct.pack_into("<II", head, at, *sections[key])
    struct.pack_into("<III", head, 164, *sections["tiles"], 36)
    struct.pack_into("<III", head, 176, *sections["codes"], 20)
    struct.pack_into("<I", head, 188, 1)
    struct.pack_into("<III", head, 192, 0, 0, 12)
    return bytes(head) + bytes(body)


def name_of(obj):
    return next((v for code, _, v in obj.attrs if code == mc.ATTR_NAME), "")


def add_poi_indexes(box, points, expect=None, zones=None, texts=None, regions=None, addresses=None):
    """The three indexes of the map's points, each added when it has a POI.
    expect, a path, gets per index "index TOPIC COLUMNS ROWS COUNT" and per
    POI "poi TILE ORDINAL LON LAT CODE SOURCE_ID NAME REGION STREET NUMBER"
    (map units, texts as UTF-16 hex or -), tiles ascending. Signs and cameras carry the zones
    of their direction tags, or those zones (read_zones) give them. With
    regions (regions.py) the items carry the region holding the POI;
    addresses (OSM id -> street, house number) become its text attributes
    "STRNAM" and "NUMBER"."""
    lines = []
    kinds = {66: [], 70: [], 72: []}
    for o in points:
        prop = 70 if o.cls in mc.SIGN_CLASSES else 72 if o.cls in mc.CAMERA_CLASSES else 66
        lon, lat = o.paths[0][0]
        own = (zones or {}).get(o.osm_id) or (tag_zones(o) if prop != 66 else [])
        extra = list((texts or {}).get(o.osm_id, ()))
        street, number = (addresses or {}).get(o.osm_id, ("", ""))
        extra += [(code, text) for code, text in ((mc.ATTR_STRNAM, street), (mc.ATTR_NUMBER, number)) if text]
        kinds[prop].append(Poi(lon, lat, o.cls, name_of(o), o.osm_id, own, extra))
    for prop, topic, name in PROPERTIES:
        if kinds[prop]:
            listing = []
            box.add_resource(prop, name, index_bytes(kinds[prop], topic, listing, regions))
            lines += [listing[0].replace("index ", "index %d " % prop, 1)] + listing[1:]
    if expect:
        with open(expect, "w") as f:
            f.writelines(lines)
