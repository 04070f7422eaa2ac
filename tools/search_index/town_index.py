"""Writes the towns index of a map (map property 64): a kind-2 search index
of version 6 over the extract's place nodes, in the regions of regions.py.

Each name record holds the place's point (latitude, longitude in map
units), its number of streets (u16; the streets whose nearest place it is)
and its name; its items carry the minor flag below 10 streets and the main
flag above 1000 streets or for the main town.
"""
import struct

from index_file import MAIN, MINOR, Items, address_sections, index_file, units_of
from poi_index import units

KIND_TOWNS, VERSION = 2, 6
SCALE = 8.381903171539307e-08


def places_of(elements):
    """(name, lon, lat, OSM id) of every named place node."""
    nodes, node_tags, _, _ = elements
    return [(t["name"], nodes[n][0], nodes[n][1], n) for n, t in sorted(node_tags.items())
            if "place" in t and t.get("name") and n in nodes]


def street_counts(places, streets):
    """Per place, the streets (street_index.Street) nearest to it."""
    counts = [0] * len(places)
    pts = [(units(lon), units(lat)) for _, lon, lat, _ in places]
    for s in streets:
        if pts:
            counts[min(range(len(pts)), key=lambda i: (pts[i][0] - s.lon) ** 2 + (pts[i][1] - s.lat) ** 2)] += 1
    return counts


def town_file(places, counts, regions, main_town):
    names, items = bytearray(), Items()
    for (name, lon, lat, _), count in zip(places, counts):
        flags = (MINOR if count < 10 else 0) | (MAIN if count > 1000 or name == main_town else 0)
        at = len(names)
        names += struct.pack("<iiHH", units(lat), units(lon), min(count, 0xFFFF), 0)
        names += name.encode("utf-16-le") + b"\0\0"
        items.add(units_of(name), at, regions.of(lon, lat) | flags)
    sections = address_sections(regions.records(), items, names)
    lats, lons = [p[2] for p in places], [p[1] for p in places]
    frame = (min(lats), min(lons), max(lats), max(lons)) if places else None
    longest = max((len(p[0].encode("utf-16-le")) + 14 for p in places), default=0)
    return index_file(KIND_TOWNS, VERSION, sections, frame, name_cache=longest)
