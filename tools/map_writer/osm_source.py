"""Reads an OpenStreetMap XML extract (plain or .bz2) into map objects.

A map object is a point (tagged node), a line (way), an area (closed way) or
a multi-ring area (multipolygon relation), with its class code, its
attributes and its rings or polylines in degrees.
"""
import bz2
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


def _open(path):
    return bz2.open(path, "rb") if path.endswith(".bz2") else open(path, "rb")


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
    height = _number(tags.get("height", ""))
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
    attrs.append((mc.ATTR_OSM_ID, 6, osm_id & 0xFFFFFFFF))
    if cls in (mc.ROAD_SERVICE, mc.ROAD_PATH):
        # A scale limit must come first to be looked at.
        attrs.insert(0, (mc.ATTR_SCALE_MAX, 6, mc.MINOR_ROAD_SCALE_MAX))
    return attrs


def read_objects(path):
    nodes, node_tags, ways, relations = {}, {}, {}, []
    for _, el in ET.iterparse(_open(path), events=("end",)):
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

    objects = []
    for nid, tags in sorted(node_tags.items()):
        cls = mc.classify_node(tags)
        if cls is not None:
            objects.append(MapObject(nid, cls, "point", [[nodes[nid]]], _attributes(nid, cls, tags)))

    in_multipolygon = set()
    for rid, members, tags in relations:
        if tags.get("type") != "multipolygon":
            continue
        rings = {"outer": [], "inner": []}
        for mtype, ref, role in members:
            if mtype == "way" and ref in ways and role in rings:
                pts = [nodes[n] for n in ways[ref][0] if n in nodes]
                if len(pts) >= 4 and pts[0] == pts[-1]:
                    rings[role].append(pts)
        found = mc.classify_way(tags, True)
        if found and found[1] and len(rings["outer"]) == 1:
            objects.append(MapObject(rid, found[0], "area", rings["outer"] + rings["inner"],
                                     _attributes(rid, found[0], tags)))
            in_multipolygon.update(ref for _, ref, _ in members)

    for wid, (refs, tags) in sorted(ways.items()):
        if wid in in_multipolygon:
            continue
        pts = [nodes[n] for n in refs if n in nodes]
        if len(pts) < 2:
            continue
        closed = len(pts) >= 4 and pts[0] == pts[-1]
        found = mc.classify_way(tags, closed)
        if found is None:
            continue
        cls, is_area = found
        objects.append(MapObject(wid, cls, "area" if is_area else "line", [pts],
                                 _attributes(wid, cls, tags)))
    return objects
