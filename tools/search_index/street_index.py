"""Writes the street index of a map (map property 56): a kind-3 search index
of version 6 whose regions are the map's towns (or its administrative areas,
regions.py) and whose items are the words of the street names (index_file.py).

Each street's name record holds its point (latitude, longitude in map units),
the offset of its information block and its name. The block: the street's
frame as west, north, east, south (map units), the number of crossroads and
of buildings, then per crossroad the cookie of the crossing street (its name
record's offset with bit 31 set), the latitude and the longitude of the
shared node, then per building its longitude, latitude and house number as
zero-terminated 8-bit text in the map's code page; a run of numbers "N->M"
is a record with that text followed by the record of M at the run's end.
The external index table holds, per road-graph edge, the item index of its
street's name (0xFFFFFFFF for an unnamed edge and for edge 0).

streets_from_elements() takes the named highways of an extract with their
crossroads, house numbers and road-graph edges; addresses_from_elements()
and read_addresses() take addresses alone ("town|street|latitude|longitude|
house" lines); index_bytes() writes the index. Run alone, it writes the
street index of an extract's addresses as a file:

    python3 street_index.py EXTRACT OUT.sch MAIN_TOWN
"""
import os
import struct
import sys

# The map codes and the extract reader are the map writer's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))

from index_file import SEPARATORS, Items, address_sections, index_file, units_of
from poi_index import units

KIND_STREETS, VERSION = 3, 6
SCALE = 8.381903171539307e-08


def _key(name):
    """A name's order key as the test filters compare it: leading separators
    skipped, upper-cased by Python's rule."""
    i = 0
    while i < len(name) and name[i] in SEPARATORS:
        i += 1
    return [ord(c.upper()) if len(c.upper()) == 1 else ord(c) for c in name[i:]]


class Street:
    """One street: its name, region word, point (map units), the nodes of
    its ways (lon, lat units) and, filled in later, crossroads (other
    street, lat, lon) and buildings (lon, lat, house text)."""

    def __init__(self, name, region, lat, lon):
        self.name, self.region, self.lat, self.lon = name, region, lat, lon
        self.points, self.crosses, self.houses = [], [], []


def addresses_from_elements(elements, default_town):
    """(town, street, lat, lon, house) of every tagged address; a way stands
    at its first node."""
    nodes, node_tags, ways, _ = elements
    out = []
    for point, tags in _tagged(nodes, node_tags, ways):
        if "addr:street" in tags and "addr:housenumber" in tags:
            out.append((tags.get("addr:city", default_town), tags["addr:street"], point[1], point[0],
                        tags["addr:housenumber"]))
    return sorted(out)


def _tagged(nodes, node_tags, ways):
    tagged = [(nodes.get(nid), tags) for nid, tags in node_tags.items()]
    tagged += [(nodes.get(refs[0]) if refs else None, tags) for refs, tags in ways.values()]
    return [(p, t) for p, t in tagged if p is not None]


def read_addresses(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\r\n").split("|")
            if len(parts) == 5 and not line.startswith("#"):
                rows.append((parts[0], parts[1], float(parts[2]), float(parts[3]), parts[4]))
    return rows


def index_bytes(rows, main_town, code_page="cp1252", links=None, words=False):
    """The index of an address listing: its towns are the regions (the main
    town first), a street stands at its first building and spans its
    buildings, found by the start of its name only (with words, by each
    word); no crossroads. links: {region: the region it is linked to}."""
    links = links or {}
    towns = [main_town] + sorted({r[0] for r in rows} - {main_town})
    region_of = {t: i for i, t in enumerate(towns)}
    streets = {}
    for town, name, lat, lon, house in rows:
        key = (name, region_of[town])
        if key not in streets:
            streets[key] = Street(name, region_of[town] | (0x8000 if town == main_town else 0), units(lat), units(lon))
        streets[key].houses.append((units(lon), units(lat), house))
        streets[key].points.append((units(lon), units(lat)))
    records = [(links.get(t, t), (2 if i == 0 else 0) | (4 if t in links.values() else 0),
                towns.index(links[t]) + 1 if t in links else 0, t) for i, t in enumerate(towns)]
    return street_file([streets[k] for k in sorted(streets)], records, code_page, words=words)


def street_file(streets, region_records, code_page="cp1252", edges=None, words=True):
    """edges: per road-graph edge number the Street it belongs to or None;
    without words a name has only the item of its start."""
    names, at = bytearray(), {}
    for s in streets:
        at[id(s)] = s.offset = len(names)
        names += struct.pack("<iiI", s.lat, s.lon, 0) + s.name.encode("utf-16-le") + b"\0\0"
    info = bytearray()
    longest = 0
    for s in streets:
        block = _block(s, at, code_page)
        struct.pack_into("<I", names, at[id(s)] + 8, len(info))
        info += block
        longest = max(longest, len(block))
    items = Items(words=words)
    for s in streets:
        items.add(units_of(s.name), at[id(s)], s.region)
    ordered = items.ordered()
    first_item = {}
    for j, e in enumerate(ordered):
        if e[4] == 12:
            first_item.setdefault(e[1], j)
    externals = b"".join(struct.pack("<I", first_item[at[id(s)]] if s is not None else 0xFFFFFFFF)
                         for s in (edges or []))
    sections = address_sections(region_records, items, names)
    sections.update({144: (bytes(info), len(info)), 156: (externals, len(externals) // 4)})
    pts = [p for s in streets for p in s.points]
    frame = (min(p[1] for p in pts) * SCALE, min(p[0] for p in pts) * SCALE, max(p[1] for p in pts) * SCALE,
             max(p[0] for p in pts) * SCALE) if pts else None
    longest_name = max((len(s.name.encode("utf-16-le")) + 14 for s in streets), default=0)
    return index_file(KIND_STREETS, VERSION, sections, frame, name_cache=longest_name, info_read=longest)


def _block(s, at, code_page):
    pts = s.points or [(s.lon, s.lat)]
    block = struct.pack("<4iHH", min(p[0] for p in pts), max(p[1] for p in pts), max(p[0] for p in pts),
                        min(p[1] for p in pts), len(s.crosses), len(s.houses))
    for other, lat, lon in s.crosses:
        block += struct.pack("<Iii", at[id(other)] | 0x80000000, lat, lon)
    for lon, lat, house in s.houses:
        block += struct.pack("<ii", lon, lat) + house.encode(code_page, "replace") + b"\0"
    return block


def streets_from_elements(elements, regions, edges=()):
    """The streets of an extract: named highways by name and region (the
    region of a way's middle node), crossroads where two of them share a
    node, the house numbers of addr:street (the street of that name in the
    building's region, else the nearest one), runs of addr:interpolation
    ways. edges: the road graph's edges (numbered from 1). Gives the
    streets and, per edge number from 0, its street or None."""
    nodes, node_tags, ways, _ = elements
    streets, by_node, way_street = {}, {}, {}
    for wid, (refs, tags) in sorted(ways.items()):
        pts = [n for n in refs if n in nodes]
        if "highway" not in tags or not tags.get("name") or len(pts) < 2:
            continue
        lon, lat = nodes[pts[len(pts) // 2]]
        key = (tags["name"], regions.of(lon, lat))
        if key not in streets:
            streets[key] = Street(key[0], regions.word(key[1]), units(lat), units(lon))
        st = streets[key]
        way_street[wid] = st
        for n in pts:
            st.points.append((units(nodes[n][0]), units(nodes[n][1])))
            by_node.setdefault(n, []).append(st)
    ordered = [streets[k] for k in sorted(streets)]
    for n in sorted(by_node):
        here = by_node[n]
        for st in here:
            for other in here:
                if other is not st and all(c[0] is not other for c in st.crosses):
                    st.crosses.append((other, units(nodes[n][1]), units(nodes[n][0])))
    _add_houses(elements, streets, regions)
    by_edge = {e.number: way_street.get(e.road.osm_id) for e in edges}
    table = [by_edge.get(i) for i in range(max(by_edge, default=-1) + 1)]
    return ordered, table


def _add_houses(elements, streets, regions):
    """Each address to its street; an interpolation way between two
    addresses becomes the run "N->M" at its first node and M at its last."""
    nodes, node_tags, ways, _ = elements
    by_name = {}
    for (name, _), st in streets.items():
        by_name.setdefault(name, []).append(st)
    houses, run_ends = [], set()
    for refs, tags in (ways[w] for w in sorted(ways)):
        ends = (refs[0], refs[-1]) if refs else ()
        if "addr:interpolation" not in tags or any(n not in nodes for n in ends):
            continue
        a, b = node_tags.get(ends[0], {}), node_tags.get(ends[1], {})
        if a.get("addr:street") and "addr:housenumber" in a and "addr:housenumber" in b:
            houses.append((a["addr:street"], nodes[ends[0]], a["addr:housenumber"] + "->" + b["addr:housenumber"],
                           (nodes[ends[1]], b["addr:housenumber"])))
            run_ends.update(ends)
    alone = {k: v for k, v in node_tags.items() if k not in run_ends}
    houses += [(tags["addr:street"], p, tags["addr:housenumber"], None) for p, tags in _tagged(nodes, alone, ways)
               if tags.get("addr:street") and tags.get("addr:housenumber")]
    for street, (lon, lat), house, end in sorted(houses, key=lambda h: (h[0], h[1], h[2])):
        if street not in by_name:
            continue
        st = _nearest(by_name[street], units(lon), units(lat), regions.word(regions.of(lon, lat)))
        st.houses.append((units(lon), units(lat), house))
        if end:
            st.houses.append((units(end[0][0]), units(end[0][1]), end[1]))


def _nearest(candidates, x, y, region):
    same = [s for s in candidates if s.region == region]
    pool = same or candidates
    return min(pool, key=lambda s: min((p[0] - x) ** 2 + (p[1] - y) ** 2 for p in s.points))


def add_builder_options(ap):
    """The options of the offline builders' inputs and outputs: the street
    index, the overview-map properties and town text files stored in the
    map, and a user POI index built elsewhere as the map's own."""
    ap.add_argument("--search-indexes", action="store_true",
                    help="the address search from the extract: the street (56) and towns (64) indexes, the POI "
                         "indexes' regions and addresses (address_indexes.py)")
    ap.add_argument("--search-expect", help="what a reader must find in the street and towns indexes")
    ap.add_argument("--synthetic-streets", type=int, default=0, metavar="N",
                    help="with --search-indexes: N more street names from the extract's words in a synthetic area")
    ap.add_argument("--street-index", action="store_true",
                    help="a street index (property 56) from the extract's addr:* tags")
    ap.add_argument("--addresses", help="a street index from a listing of town|street|lat|lon|house lines")
    ap.add_argument("--country-towns", metavar="MAP_TITLE",
                    help="a country's towns index (property 52) of the extract's places, in the named map "
                         "(country_towns.py)")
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
    if args.country_towns:
        from country_towns import country_towns_file
        box.add_resource(52, "countrytowns.sch", country_towns_file(elements, args.country_towns))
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
