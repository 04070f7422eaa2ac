#!/usr/bin/env python3
"""The shortest car route between two points of an OpenStreetMap extract,
by networkx, for the controller's route-option test.

The road graph follows the map writer's description of its road graph:
ways by highway value, closed to cars for cycleways, footways, paths,
bridleways, pedestrian streets and steps, and where the most specific car
access tag (motorcar, motor_vehicle, vehicle, access) is no, private,
agricultural or forestry, tracks only where that tag allows cars; oneway
yes/1/true and roundabouts along the way, -1 against it, reversible
neither. Parking aisles and driveways are left out (the writer puts them in
a yard graph of their own). Each node pair is an arc weighing its
great-circle length.

Usage: route_reference.py EXTRACT LAT1 LON1 LAT2 LON2
Prints: the path's length, then the distances from each point to the node
it starts or ends at, in metres.
"""
import math
import os
import sys

import networkx as nx

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "map_writer"))
from osm_source import read_elements  # noqa: E402

HIGHWAYS = {"motorway", "trunk", "motorway_link", "trunk_link", "primary", "secondary", "tertiary",
            "primary_link", "secondary_link", "tertiary_link", "unclassified", "road", "residential",
            "living_street", "service", "track"}
CLOSED = {"no", "private", "agricultural", "forestry"}


def metres(a, b):
    """Great-circle distance of two (lon, lat) points."""
    la1, la2 = math.radians(a[1]), math.radians(b[1])
    dla, dlo = la2 - la1, math.radians(b[0] - a[0])
    h = math.sin(dla / 2) ** 2 + math.cos(la1) * math.cos(la2) * math.sin(dlo / 2) ** 2
    return 2 * 6371000.0 * math.asin(math.sqrt(h))


def access(tags):
    for key in ("motorcar", "motor_vehicle", "vehicle", "access"):
        if key in tags:
            return tags[key].strip().lower()
    return None


def drivable(tags):
    hw = tags.get("highway")
    if hw not in HIGHWAYS:
        return False
    if hw == "service" and tags.get("service") in ("parking_aisle", "driveway"):
        return False
    a = access(tags)
    if a in CLOSED:
        return False
    return hw != "track" or a not in (None, "unknown")


def directions(tags):
    """(along, against) the way."""
    oneway = tags.get("oneway")
    if oneway == "reversible":
        return False, False
    if oneway == "-1":
        return False, True
    if oneway in ("yes", "1", "true"):
        return True, False
    if tags.get("junction") in ("roundabout", "circular") and oneway != "no":
        return True, False
    return True, True


def main():
    path, lat1, lon1, lat2, lon2 = sys.argv[1], *map(float, sys.argv[2:6])
    nodes, _, ways, _ = read_elements(path)
    g = nx.DiGraph()
    for refs, tags in ways.values():
        if not drivable(tags):
            continue
        along, against = directions(tags)
        pts = [n for n in refs if n in nodes]
        for a, b in zip(pts, pts[1:]):
            if a == b:
                continue
            w = metres(nodes[a], nodes[b])
            if along:
                g.add_edge(a, b, weight=w)
            if against:
                g.add_edge(b, a, weight=w)
    start, finish = (lon1, lat1), (lon2, lat2)
    s = min(g.nodes, key=lambda n: metres(nodes[n], start))
    f = min(g.nodes, key=lambda n: metres(nodes[n], finish))
    length = nx.shortest_path_length(g, s, f, weight="weight")
    print("%.3f %.3f %.3f" % (length, metres(start, nodes[s]), metres(nodes[f], finish)))


if __name__ == "__main__":
    main()
