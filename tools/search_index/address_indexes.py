"""A map's address search from its extract: the regions (regions.py), the
street index (resource 56, street_index.py) over the road graph's edges,
the towns index (resource 64, town_index.py), the addresses its POI carry,
and a listing of what a reader must find.

Listing lines (map units; names as UTF-16 hex, see poi_index.py):
    region INDEX FLAGS LINKED AREA_HEX NAME_HEX
    street OFFSET REGION LAT LON WEST NORTH EAST SOUTH NAME_HEX
    cross OFFSET OTHER_OFFSET LAT LON
    house OFFSET LON LAT TEXT_HEX
    town OSM_ID REGION STREETS NAME_HEX
    edge NUMBER WAY_ID OFFSET        (the street's name record, -1: unnamed)
OFFSET: a street's name record in the names section.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))

import road_graph  # noqa: E402
import street_index  # noqa: E402
import town_index  # noqa: E402
from poi_index import _hex  # noqa: E402
from regions import Regions  # noqa: E402


def poi_addresses(elements):
    """OSM id -> (street, house number) of every tagged node."""
    _, node_tags, _, _ = elements
    return {n: (t.get("addr:street", ""), t.get("addr:housenumber", "")) for n, t in node_tags.items()
            if t.get("addr:street") or t.get("addr:housenumber")}


def add_address_indexes(box, elements, bounds, main_town, expect=None, code_page="cp1252", synthetic=0):
    """Adds resources 56 and 64; gives the regions for the POI indexes.
    synthetic: that many more streets, named from the extract's words, in
    an area "Synthetic" north-east of the extract (a large index for the
    benchmarks)."""
    regions = Regions(elements, main_town)
    _, main, _ = road_graph.networks(elements, bounds)
    streets, edges = street_index.streets_from_elements(elements, regions, main.edges)
    if synthetic:
        streets += synthetic_streets(streets, regions.add("Synthetic"), bounds, synthetic)
    data = street_index.street_file(streets, regions.records(), code_page, edges)
    box.add_resource(56, "streets.sch", data)
    places = town_index.places_of(elements)
    counts = town_index.street_counts(places, streets)
    box.add_resource(64, "towns.sch", town_index.town_file(places, counts, regions, main_town))
    if expect:
        with open(expect, "w") as f:
            f.writelines(_listing(regions, streets, places, counts, edges, main))
    return regions


def synthetic_streets(streets, region, bounds, count):
    """count streets "WORD WORD N" from the words of the real names, on a
    grid of points beyond the extract's north-east corner."""
    words = sorted({w for s in streets for w in s.name.split() if len(w) > 2})
    _, _, lon2, lat2 = bounds
    side = max(1, int(count ** 0.5))
    out = []
    for i in range(count):
        name = "%s %s %d" % (words[i % len(words)], words[(i // len(words) * 7 + 3) % len(words)], i)
        lat, lon = lat2 + 0.01 + (i // side) * 1e-4, lon2 + 0.01 + (i % side) * 1e-4
        st = street_index.Street(name, region, street_index.units(lat), street_index.units(lon))
        st.points.append((st.lon, st.lat))
        out.append(st)
    return out


def _listing(regions, streets, places, counts, edges, main):
    lines = []
    for i, (area, flags, linked, name) in enumerate(regions.records()):
        lines.append("region %d %d %d %s %s\n" % (i, flags, linked, _hex(area), _hex(name)))
    for s in streets:
        pts = s.points
        lines.append("street %d %d %d %d %d %d %d %d %s\n" % (
            s.offset, s.region & 0xFFF, s.lat, s.lon, min(p[0] for p in pts), max(p[1] for p in pts),
            max(p[0] for p in pts), min(p[1] for p in pts), _hex(s.name)))
        for other, lat, lon in s.crosses:
            lines.append("cross %d %d %d %d\n" % (s.offset, other.offset, lat, lon))
        for lon, lat, house in s.houses:
            lines.append("house %d %d %d %s\n" % (s.offset, lon, lat, _hex(house)))
    for (name, lon, lat, osm_id), count in zip(places, counts):
        lines.append("town %d %d %d %s\n" % (osm_id, regions.of(lon, lat), count, _hex(name)))
    ways = {e.number: e.road.osm_id for e in main.edges}
    for number, st in enumerate(edges):
        if number:
            lines.append("edge %d %d %d\n" % (number, ways.get(number, 0), st.offset if st else -1))
    return lines
