"""The towns index of a country (map property 52): a kind-2 search index
in the layout of town_index.py over the extract's place nodes, all in one
region whose area name is the title of the country's map that holds them,
the text the town page shows beside each town.
"""
from index_file import MINOR, Items, address_sections, index_file, units_of
from poi_index import units
import struct
import town_index


def country_towns_file(elements, map_title):
    places = town_index.places_of(elements)
    names, items = bytearray(), Items()
    for name, lon, lat, _ in places:
        at = len(names)
        names += struct.pack("<iiHH", units(lat), units(lon), 0, 0)
        names += name.encode("utf-16-le") + b"\0\0"
        items.add(units_of(name), at, MINOR)
    sections = address_sections([(map_title, 0, 0, map_title)], items, names)
    lats, lons = [p[2] for p in places], [p[1] for p in places]
    frame = (min(lats), min(lons), max(lats), max(lons)) if places else None
    longest = max((len(p[0].encode("utf-16-le")) + 14 for p in places), default=0)
    return index_file(town_index.KIND_TOWNS, town_index.VERSION, sections, frame, name_cache=longest)
