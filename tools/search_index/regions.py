"""The regions of a map's address indexes from an extract's administrative
boundaries: the areas of level 8 (communes) and, linked to the main town,
the level-10 quarters its relation lists as subareas. An area cut by the extract's edge is closed
along the cut. A point's region is the smallest area holding it (a quarter
before its town); 4095 when none does.

Regions(elements, main) gives .names (the table's order: the main town
first, then by name), .records() the region records, .of(lon, lat) a
point's region and .links {quarter: main town} for the table's flags.
"""
import os
import sys

from index_file import MAIN, NO_REGION

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))

from osm_source import _inside  # noqa: E402  (the map writer's point-in-ring test)

LEVELS = ("8", "10")


def _join(chains):
    """Rings from member ways joined end to end; a chain that stays open is
    closed by its ends (the extract's cut)."""
    rings, open_chains = [], [list(c) for c in chains if len(c) >= 2]
    while open_chains:
        ring = open_chains.pop()
        joined = True
        while ring[0] != ring[-1] and joined:
            joined = False
            for i, c in enumerate(open_chains):
                if c[0] == ring[-1]:
                    ring += c[1:]
                elif c[-1] == ring[-1]:
                    ring += c[-2::-1]
                elif c[-1] == ring[0]:
                    ring = c[:-1] + ring
                elif c[0] == ring[0]:
                    ring = c[:0:-1] + ring
                else:
                    continue
                del open_chains[i]
                joined = True
                break
        if ring[0] != ring[-1]:
            ring.append(ring[0])
        if len(ring) >= 4:
            rings.append(ring)
    return rings


def _area(ring):
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:]))) / 2


class Regions:
    def __init__(self, elements, main):
        nodes, _, ways, relations = elements
        areas = []  # (name, level, rings, osm id)
        for rid, members, tags in relations:
            if tags.get("boundary") != "administrative" or tags.get("admin_level") not in LEVELS or "name" not in tags:
                continue
            chains = [[nodes[n] for n in ways[ref][0] if n in nodes]
                      for mtype, ref, role in members if mtype == "way" and ref in ways and role in ("outer", "")]
            rings = _join(chains)
            if rings:
                areas.append((tags["name"], tags["admin_level"], rings, rid))
        towns = {a[0]: a for a in areas if a[1] == "8"}
        # The main town's quarters: the subareas its relation lists.
        main_id = towns[main][3] if main in towns else None
        subareas = {ref for rid, members, _ in relations if rid == main_id
                    for mtype, ref, role in members if mtype == "relation" and role == "subarea"}
        quarters = {a[0]: a for a in areas if a[1] == "10" and a[0] not in towns and a[3] in subareas}
        self.names = ([main] if main in towns else []) + sorted((set(towns) | set(quarters)) - {main})
        self.links = {q: main for q in quarters}
        self.areas = [(n, (quarters.get(n) or towns[n])[2]) for n in self.names]
        # Smallest first, so a quarter wins over its town.
        self._lookup = sorted(range(len(self.areas)), key=lambda i: sum(_area(r) for r in self.areas[i][1]))
        self.main = main if main in towns else None

    def add(self, name):
        """A region without an outline (a synthetic area); its index."""
        self.names.append(name)
        self.areas.append((name, []))
        return len(self.names) - 1

    def of(self, lon, lat):
        for i in self._lookup:
            if any(_inside((lon, lat), r) for r in self.areas[i][1]):
                return i
        return NO_REGION

    def records(self):
        """(area name, flags, linked region + 1, name) of each region: the
        area name is the town a quarter lies in, else the region itself; the
        main town has flag bit 1 and, with quarters, bit 2."""
        records = []
        for i, name in enumerate(self.names):
            flags = (2 if name == self.main else 0) | (4 if name in self.links.values() else 0)
            linked = self.names.index(self.links[name]) + 1 if name in self.links else 0
            records.append((self.links.get(name, name), flags, linked, name))
        return records

    def word(self, region, flags=0):
        """An item's region word; the main flag on items of the main town."""
        main = region != NO_REGION and self.main is not None and self.names[region] == self.main
        return region | flags | (MAIN if main else 0)
