"""Reads an OpenStreetMap extract (XML, plain or .bz2, or ".pbf" through
osmium-tool) into map objects.

A map object is a point (tagged node), a line (way), an area (closed way) or
a multi-ring area (multipolygon relation), with its class code, its
attributes and its rings or polylines in degrees. Read whole, every
land-use value, water, every named node and the POI categories are kept,
and multipolygons are assembled from their member ways, one area per outer
ring.
"""
import bz2
import contextlib
import subprocess
import xml.etree.ElementTree as ET

import map_codes as mc


class MapObject:
    def __init__(self, osm_id, cls, kind, paths, attrs):
        self.osm_id = osm_id
        self.cls = cls
        self.kind = kind          # "point", "line" or "area"
        self.paths = paths        # lists of (lon, lat); the first ring of an area is its outline
        self.attrs = attrs        # list of (code, type, value)

    def bounds(self):
        pts = [p for path in self.paths for p in path]
        return (min(p[0] for p in pts), min(p[1] for p in pts),
                max(p[0] for p in pts), max(p[1] for p in pts))


@contextlib.contextmanager
def _open(path):
    if path.endswith(".pbf"):
        # osmium converts the binary extract to XML on a pipe.
        proc = subprocess.Popen(["osmium", "cat", path, "-f", "osm", "-o", "-"], stdout=subprocess.PIPE)
        try:
            yield proc.stdout
        finally:
            proc.stdout.close()
            if proc.wait() != 0:
                raise SystemExit("osmium could not read " + path)
        return
    with (bz2.open(path, "rb") if path.endswith(".bz2") else open(path, "rb")) as f:
        yield f


def _number(text):
    try:
        return float(text.split()[0].replace(",", "."))
    except (ValueError, IndexError):
        return None


def _attributes(osm_id, cls, tags):
    attrs = []
    if "name" in tags:
        attrs.append((mc.ATTR_NAME, 8, tags["name"]))
    if "ref" in tags and tags["ref"].isascii() and len(tags["ref"]) < 255:
        attrs.append((mc.ATTR_REF, 2, tags["ref"]))
    height = _number(tags.get("height", tags.get("building:height", "")))
    if height is not None:
        attrs.append((mc.ATTR_HEIGHT, 3, height))
    levels = _number(tags.get("building:levels", ""))
    if levels is not None and 0 <= levels < 1000:
        attrs.append((mc.ATTR_LEVELS, 5, int(levels)))
    speed = _number(tags.get("maxspeed", ""))
    if speed is not None and 0 < speed < 65536:
        attrs.append((mc.ATTR_MAXSPEED, -5, int(speed)))
    if tags.get("oneway") in ("yes", "1", "true"):
        attrs.append((mc.ATTR_ONEWAY, 1, 1))
    if cls == mc.LAND_OTHER and tags["landuse"].isascii() and len(tags["landuse"]) < 255:
        attrs.append((mc.ATTR_LANDUSE, 2, tags["landuse"]))
    attrs.append((mc.ATTR_OSM_ID, 6, osm_id & 0xFFFFFFFF))
    if cls in mc.SIGN_CLASSES or cls in mc.CAMERA_CLASSES:
        direction = tags.get("direction", "").strip().upper()
        degrees = mc.CARDINAL.get(direction, _number(direction) if direction[:1].isdigit() else None)
        if degrees is not None:
            attrs.append((mc.ATTR_ZONE_DIRECTION1, 6, int(degrees) % 360))
    if cls in (mc.ROAD_SERVICE, mc.ROAD_PATH):
        # A scale limit must come first to be looked at.
        attrs.insert(0, (mc.ATTR_SCALE_MAX, 6, mc.MINOR_ROAD_SCALE_MAX))
    return attrs


def _chains_to_rings(chains):
    """Closed rings from member ways joined end to end; open leftovers dropped."""
    rings, open_chains = [], [list(c) for c in chains if len(c) >= 2]
    while open_chains:
        ring = open_chains.pop()
        while ring[0] != ring[-1]:
            for i, c in enumerate(open_chains):
                if c[0] == ring[-1]:
                    ring += c[1:]
                elif c[-1] == ring[-1]:
                    ring += c[-2::-1]
                else:
                    continue
                del open_chains[i]
                break
            else:
                break
        if len(ring) >= 4 and ring[0] == ring[-1]:
            rings.append(ring)
    return rings


def _inside(point, ring):
    x, y = point
    inside = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def _multipolygons(relations, ways, nodes, whole):
    """The areas of the multipolygon relations and the member ways they use."""
    classify = mc.classify_way_whole if whole else mc.classify_way
    objects, used = [], set()
    for rid, members, tags in relations:
        if tags.get("type") != "multipolygon":
            continue
        found = classify(tags, True)
        if not (found and found[1]):
            continue
        parts = {"outer": [], "inner": []}
        for mtype, ref, role in members:
            if mtype == "way" and ref in ways and (role in parts or (whole and role == "")):
                parts[role or "outer"].append([nodes[n] for n in ways[ref][0] if n in nodes])
        if whole:
            outers, inners = _chains_to_rings(parts["outer"]), _chains_to_rings(parts["inner"])
        else:
            def closed(chains):
                return [c for c in chains if len(c) >= 4 and c[0] == c[-1]]
            outers, inners = closed(parts["outer"]), closed(parts["inner"])
            if len(outers) != 1:
                continue
        for outer in outers:
            holes = [r for r in inners if len(outers) == 1 or _inside(r[0], outer)]
            objects.append(MapObject(rid, found[0], "area", [outer] + holes, _attributes(rid, found[0], tags)))
        if outers:
            used.update(ref for _, ref, _ in members)
    return objects, used


def read_elements(path):
    """The extract as parsed: node positions, node tags, ways (node ids, tags)
    and relations (members, tags); the road graph reads these too."""
    nodes, node_tags, ways, relations = {}, {}, {}, []
    with _open(path) as source:
        _parse(source, nodes, node_tags, ways, relations)
    return nodes, node_tags, ways, relations


def read_objects(path, whole=False):
    return objects_from_elements(read_elements(path), whole)


def objects_from_elements(elements, whole=False):
    nodes, node_tags, ways, relations = elements
    classify_node = mc.classify_node_whole if whole else mc.classify_node
    classify_way = mc.classify_way_whole if whole else mc.classify_way
    objects = []
    for nid, tags in sorted(node_tags.items()):
        cls = classify_node(tags)
        if cls is not None:
            objects.append(MapObject(nid, cls, "point", [[nodes[nid]]], _attributes(nid, cls, tags)))

    areas, in_multipolygon = _multipolygons(relations, ways, nodes, whole)
    objects += areas
    for wid, (refs, tags) in sorted(ways.items()):
        if wid in in_multipolygon:
            continue
        pts = [nodes[n] for n in refs if n in nodes]
        if len(pts) < 2:
            continue
        closed = len(pts) >= 4 and pts[0] == pts[-1]
        found = classify_way(tags, closed)
        if found is None:
            continue
        cls, is_area = found
        objects.append(MapObject(wid, cls, "area" if is_area else "line", [pts],
                                 _attributes(wid, cls, tags)))
    return objects


def _parse(source, nodes, node_tags, ways, relations):
    for _, el in ET.iterparse(source, events=("end",)):
        if el.tag == "node":
            nid = int(el.get("id"))
            nodes[nid] = (float(el.get("lon")), float(el.get("lat")))
            tags = {t.get("k"): t.get("v") for t in el.findall("tag")}
            if tags:
                node_tags[nid] = tags
            el.clear()
        elif el.tag == "way":
            refs = [int(n.get("ref")) for n in el.findall("nd")]
            tags = {t.get("k"): t.get("v") for t in el.findall("tag")}
            ways[int(el.get("id"))] = (refs, tags)
            el.clear()
        elif el.tag == "relation":
            members = [(m.get("type"), int(m.get("ref")), m.get("role")) for m in el.findall("member")]
            tags = {t.get("k"): t.get("v") for t in el.findall("tag")}
            relations.append((int(el.get("id")), members, tags))
            el.clear()
