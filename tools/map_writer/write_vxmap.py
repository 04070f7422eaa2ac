#!/usr/bin/env python3
"""Writes a ".vxmap" map with classic or block cells from an OpenStreetMap extract.

    write_vxmap.py INPUT.osm[.bz2] OUTPUT.vxmap [--expect OUT.json] [--id N (default: a hash of
                   the title and source file name)]
                   [--title T] [--grid N] [--shift-lon DEG] [--shift-lat DEG]
                   [--cell-version 0x151|0x153 --key K [--enciphered | --key-by-id]] [--max-edge-points N]
                   [--cell-format classic|block [--router]]

One map layer with a detail scale group (scales up to 50,000, a grid of
cells) and an overview group (above 50,000, one cell of the major roads,
railways, water, boundaries and places), plus a POI layer of one cell. With
--expect, a JSON file tells what a reader of the map must find: the property
words, and per cell its shift, mode and objects with their classes,
attributes and points as the cell's rounding gives them back. Block cells
(map property 1 = 1, names "*.blk") are enciphered with --key; their objects
are in strip order, and the expectation names each one's classic index.
Map data from OpenStreetMap: (c) OpenStreetMap contributors, ODbL 1.0.
"""
import argparse
import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The search indexes have a writer of their own beside this one.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "search_index"))

import map_codes as mc  # noqa: E402
from cell_units import CellProjection, geo_units  # noqa: E402
from block_cell import BlockCellWriter  # noqa: E402
from classic_cell import CellObject, ClassicCellWriter, cell_mode, frame_of  # noqa: E402
from osm_source import objects_from_elements, read_elements, read_objects  # noqa: E402
from map_resources import add_test_resources, resource_bytes  # noqa: E402
import xvpz  # noqa: E402  (on the path map_resources sets)
from vxmap_container import Container  # noqa: E402
from address_indexes import add_address_indexes, poi_addresses  # noqa: E402
from poi_index import add_poi_indexes, read_texts, read_zones  # noqa: E402
from draw_codes import area_height, drawn, street_names  # noqa: E402
from street_index import add_builder_options, apply_builder_options  # noqa: E402
import footprint_triangles  # noqa: E402

DETAIL_MAX_SCALE = 50000
OVERVIEW_CLASSES = mc.MAJOR_ROADS | {mc.RAILWAY, mc.RIVER, mc.WATER_AREA, mc.BOUNDARY}


def shifted(objects, dlon, dlat):
    def wrap(lon):
        lon += dlon
        return lon - 360 if lon >= 180 else lon + 360 if lon < -180 else lon
    for o in objects:
        o.paths = [[(wrap(lon), lat + dlat) for lon, lat in path] for path in o.paths]
    return objects


def default_map_id(title, source):
    """The unique id of a map written without --id: a CRC-32 of its title and
    the name of its source file, the same on every run and in every folder,
    so two maps written apart do not share one (the atlas keeps only one map
    of an id). 0xFFFFFFFF marks a replaced record in the atlas and is never
    given."""
    h = zlib.crc32(("%s\0%s" % (title, os.path.basename(source))).encode("utf-8"))
    return 0xFFFFFFFE if h == 0xFFFFFFFF else h


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("input")
    ap.add_argument("output")
    ap.add_argument("--expect")
    ap.add_argument("--expect-text", help="the same as --expect in a line format for C++ tests")
    ap.add_argument("--id", type=int, default=None,
                    help="the unique id (property 2); by default a stable hash of the title and source file")
    ap.add_argument("--title", default=None)
    ap.add_argument("--data-version", type=int, default=1)
    ap.add_argument("--subversion", type=int, default=0, help="the map's subversion (property 19)")
    ap.add_argument("--grid", type=int, default=2)
    ap.add_argument("--shift-lon", type=float, default=0.0)
    ap.add_argument("--shift-lat", type=float, default=0.0)
    ap.add_argument("--cell-version", type=lambda v: int(v, 0), default=0x151)
    ap.add_argument("--key", type=lambda v: int(v, 0), default=0)
    ap.add_argument("--enciphered", action="store_true",
                    help="mark the map enciphered (property 34) and store --key as its map key (property 91)")
    ap.add_argument("--key-by-id", action="store_true",
                    help="mark the map enciphered without a map key of its own: the reader takes --key from its "
                         "table of keys by map id")
    ap.add_argument("--max-edge-points", type=int, default=200)
    ap.add_argument("--units-per-mm", type=float, default=1.0)
    ap.add_argument("--cell-format", choices=("classic", "block"), default="classic")
    ap.add_argument("--router", action="store_true", help="block cells in the router strip layout")
    ap.add_argument("--pack-cells", action="store_true", help="block cells stored block-compressed (flag bit 0)")
    ap.add_argument("--store-triangles", action="store_true",
                    help="block cells store the triangles of every area's footprint (metric flag bit 1)")
    ap.add_argument("--coverage", action="store_true", help="a coverage resource: the outline of the map frame")
    ap.add_argument("--frame", default=None, metavar="LON1,LAT1,LON2,LAT2",
                    help="the map frame (and with --coverage its outline) instead of the data's bounds: a map "
                         "cut from an extract with whole ways reaching past it")
    ap.add_argument("--damage-coverage", action="store_true", help="the coverage resource holds no cell")
    ap.add_argument("--children", default="", help="comma-separated child map names: a region map ('-': none)")
    ap.add_argument("--country", default=None)
    ap.add_argument("--general", action="store_true")
    ap.add_argument("--issue-date", default=None, help="the release date text (property 33)")
    ap.add_argument("--search-index", action="append", default=[],
                    help="PROP or PROP:bad: a search-index resource 'PROP.sch' whose header tag is SCH1 (BAD! "
                         "when bad)")
    ap.add_argument("--map-scale", type=int, default=10000, help="property 5")
    ap.add_argument("--max-scale", type=int, default=1000000, help="property 6: the catalog sorts maps by it")
    ap.add_argument("--main-scale", type=int, default=DETAIL_MAX_SCALE,
                    help="property 7: the scale of the map's detail, which tells a more detailed map")
    ap.add_argument("--resources", help="add the test resources of map_resources.py; their bytes go here")
    ap.add_argument("--pictures", help="add the building and road picture files of picture_resources.py (58, "
                    "60); their bytes and listing go here")
    ap.add_argument("--picture-stamp", type=int, default=1, help="the stamp of both picture files")
    ap.add_argument("--road-pictures", help="with --pictures: the road records of this file instead of the test "
                    "set, one line each: KEY1 KEY2 LOWER UPPER (picture_resources.py)")
    ap.add_argument("--yard-gates", choices=("plain", "no-entry", "past-edges"), default="plain",
                    help="with --road-graph: every yard gate record forbids entering the yard, or names a "
                         "main edge past the main graph's edge count (yard_graph.py)")
    ap.add_argument("--poi-indexes", action="store_true",
                    help="the general-POI, traffic-sign and speed-camera indexes of the points (66, 70, 72)")
    ap.add_argument("--poi-expect", help="what a reader must find in the POI indexes (poi_index.py)")
    ap.add_argument("--poi-zones", metavar="LISTING",
                    help="warning zones of signs and cameras whose tags have none: lines of "
                         "\"OSM_ID DIRECTION1 LENGTH1 DIRECTION2 LENGTH2 SHAPE [SPEED]\" (poi_index.py)")
    ap.add_argument("--poi-texts", metavar="LISTING",
                    help="text attributes of POI: lines of \"OSM_ID CODE TEXT\" (poi_index.py)")
    ap.add_argument("--models", help="add the buildings as 3-D models (property 92); each vertex's geo "
                                     "position is listed here (model_stream.py)")
    ap.add_argument("--models-desc", help="a 3-D model stream written from this description (model_stream.py) "
                                          "as property 92")
    ap.add_argument("--split-lon", type=float, default=None, metavar="LON",
                    help="with --half: keep only the nodes west of LON (or from LON east), so the two halves "
                         "are adjacent maps of one extract")
    ap.add_argument("--half", choices=("west", "east"), default=None)
    ap.add_argument("--road-graph", metavar="LISTING",
                    help="add the road-graph resources (road_graph_resources.py) and list them here")
    ap.add_argument("--dangling-road-edge", type=int, action="append", default=[], metavar="EDGE",
                    help="with --cell-format block: that road-graph edge's last node past the node table")
    ap.add_argument("--turned-road-box", type=int, action="append", default=[], metavar="OBJECT",
                    help="with --cell-format block: that road object's stored box with its x ends swapped")
    ap.add_argument("--stray-jam", metavar="EDGE:NEXT",
                    help="with --road-graph, a record of these edges closing every rush-hour statistics slot")
    ap.add_argument("--draw-codes", action="store_true",
                    help="objects coded as the map layer draws them (draw_codes.py), cells with area heights")
    ap.add_argument("--street-names", action="store_true",
                    help="with --draw-codes, a line text of each named road's name")
    ap.add_argument("--routing-priority", type=int, default=None,
                    help="property 23: the draw priority from which the road graph is drawn")
    ap.add_argument("--road-lines", action="store_true",
                    help="the detail cells carry the road-lines flag (bit 4): drawn from the road graph on OpenGL")
    ap.add_argument("--edge-heights", type=int, default=None, metavar="H",
                    help="the first edge of every cell carries height H at each point (a cell with heights)")
    ap.add_argument("--road-heights", metavar="LISTING",
                    help="heights of chosen lines' vertices: lines of \"WAY_ID H1 ... Hn\", one height per "
                         "vertex of the way in tenths of a metre (0 on the ground); their cells carry heights")
    ap.add_argument("--marker-lists", metavar="LISTING",
                    help="with --draw-codes, the marker lists of chosen points: lines of \"NODE_ID LIST\", the "
                         "list (spaces kept) instead of the one-dot marker")
    ap.add_argument("--tiny-lines", default="", metavar="WxH,...",
                    help="each detail cell gets a line of W by H cell units at its centre per size (a 16-bit cell "
                         "counts in its steps)")
    ap.add_argument("--hidden-line", type=int, default=None, metavar="N",
                    help="the N-th line object of the input gets the type code 0xFFFF (never drawn)")
    ap.add_argument("--coords-cut", type=int, default=0, metavar="K",
                    help="block cells: every layer cell's coordinate data ends K bytes early, inside the point codes "
                         "of the edge stored last (a damaged cell)")
    ap.add_argument("--whole", action="store_true",
                    help="keep every land-use value, water, every named node and the POI categories")
    add_builder_options(ap)
    args = ap.parse_args()

    road_heights = read_road_heights(args.road_heights) if args.road_heights else {}
    marker_lists = read_marker_lists(args.marker_lists) if args.marker_lists else {}
    elements = None
    if args.road_graph or args.street_index or args.half or args.search_indexes or args.country_towns:
        elements = read_elements(args.input)
        if args.half:
            elements = half_of(elements, args.split_lon, args.half == "west")
        source = objects_from_elements(elements, args.whole)
    else:
        source = read_objects(args.input, whole=True) if args.whole else read_objects(args.input)
    objects = shifted(source, args.shift_lon, args.shift_lat)
    if not objects:
        sys.exit("no map objects in " + args.input)
    if args.hidden_line is not None:
        [o for o in objects if o.kind == "line"][args.hidden_line].cls = 0xFFFF
    lon1 = min(o.bounds()[0] for o in objects)
    lat1 = min(o.bounds()[1] for o in objects)
    lon2 = max(o.bounds()[2] for o in objects)
    lat2 = max(o.bounds()[3] for o in objects)
    frame = tuple(float(v) for v in args.frame.split(",")) if args.frame else (lon1, lat1, lon2, lat2)
    # The cell units start at the north-west corner of the data and the
    # frame together, so the frame's outline never has negative units.
    proj = CellProjection(min(lon1, frame[0]), max(lat2, frame[3]), (lat1 + lat2) / 2, 1.0,
                          args.units_per_mm * 1000)
    block = args.cell_format == "block"
    writer = ClassicCellWriter(args.cell_version, args.key, args.max_edge_points)
    block_writer = BlockCellWriter(args.max_edge_points, args.router)
    expect_cells = []

    def make_cell(name, chosen, lower=0, upper=0xFFFFFFFF, coords_cut=0):
        if block:
            name = name.replace(".cel", ".blk")
        coded = [drawn(o, marker_lists.get(o.osm_id)) if args.draw_codes else (o.cls, o.attrs) for o in chosen]
        cell_objs = [CellObject(cls, o.kind, [[proj.to_units(lon, lat) for lon, lat in p] for p in o.paths],
                                attrs, o.osm_id) for o, (cls, attrs) in zip(chosen, coded)]
        if args.tiny_lines and name.startswith("D_"):
            cell_objs += tiny_lines(cell_objs, args.tiny_lines)
        frame = frame_of([p for co in cell_objs for path in co.paths for p in path])
        metric = {"origin_lon": proj.origin_lon, "origin_lat": proj.origin_lat, "std_lat": proj.std_lat,
                  "scale": proj.scale, "units_per_mm": args.units_per_mm, "frame": frame}
        heights = first_edge_heights(cell_objs, block_writer if block else writer, args.edge_heights)
        if road_heights:
            heights = {**(heights or {}), **chosen_heights(cell_objs, writer, road_heights)} or None
        if block:
            tris = footprints(cell_objs, block_writer) if args.store_triangles else None
            data, expected = block_writer.encode(cell_objs, metric, name, args.key, (lower, upper), heights, tris,
                                                 coords_cut=coords_cut)
        else:
            data, expected = writer.encode(cell_objs, metric, heights)
        b = [o.bounds() for o in chosen]
        geo = (geo_units(min(x[0] for x in b)), geo_units(min(x[1] for x in b)),
               geo_units(max(x[2] for x in b)), geo_units(max(x[3] for x in b)))
        expected.update({"name": name, "frame_geo": geo, "frame_units": frame,
                         "units_per_metre": int(args.units_per_mm * 1000)})
        expect_cells.append(expected)
        if args.draw_codes:
            return (name, geo, data, 0, area_height(chosen))
        return (name, geo, data)

    # The drawing form keeps its points in the map layer's cells, where the
    # map layer draws their symbols and texts.
    points = [o for o in objects if o.kind == "point" and not args.draw_codes]
    shapes = [o for o in objects if o.kind != "point" or args.draw_codes]
    if args.draw_codes and args.street_names:
        shapes += street_names(shapes)
    grid = {}
    for o in shapes:
        x1, y1, x2, y2 = o.bounds()
        col = min(args.grid - 1, int(((x1 + x2) / 2 - lon1) / max(lon2 - lon1, 1e-9) * args.grid))
        row = min(args.grid - 1, int(((y1 + y2) / 2 - lat1) / max(lat2 - lat1, 1e-9) * args.grid))
        grid.setdefault((row, col), []).append(o)
    def stored(cell):
        """A layer cell as the container holds it: block cells may be block-compressed."""
        if not (block and args.pack_cells):
            return cell
        return (cell[0], cell[1], xvpz.container(cell[2], block_size=4096), 1) + tuple(cell[4:])

    detail = [stored(make_cell("D_%02d_%02d.cel" % rc, grid[rc], 0, DETAIL_MAX_SCALE, args.coords_cut))
              for rc in sorted(grid)]
    if args.road_lines:
        detail = [c[:3] + ((c[3] if len(c) > 3 else 0) | 0x10,) + c[4:] for c in detail]
    overview_objs = [o for o in shapes if o.cls in OVERVIEW_CLASSES and o.kind != "point"] + \
        [o for o in objects if o.kind == "point" and o.cls == mc.PLACE]
    groups = [(0, DETAIL_MAX_SCALE, 1, "D_", detail)]
    if overview_objs:
        overview = make_cell("O_00.cel", overview_objs, DETAIL_MAX_SCALE, 0xFFFFFFFF, args.coords_cut)
        groups.append((DETAIL_MAX_SCALE, 0xFFFFFFFF, 0, "O_", [stored(overview)]))

    box = Container()
    box.add_layer("map", False, groups)
    if points:
        box.add_layer("poi", True, [(0, 0xFFFFFFFF, 2, "P_", [stored(make_cell("P_00.cel", points))])])

    title = args.title or os.path.splitext(os.path.basename(args.input))[0].split(".")[0]
    props = box.props
    props[1] = 1 if block else 0
    if args.id is None:
        args.id = default_map_id(title, args.input)
    props[2] = args.id
    box.set_text(3, title)
    box.set_text(4, title)
    props[5] = args.map_scale
    props[6] = args.max_scale
    props[7] = args.main_scale
    props[8], props[9], props[10], props[11] = (geo_units(frame[1]), geo_units(frame[0]), geo_units(frame[3]),
                                                geo_units(frame[2]))
    props[12], props[13] = geo_units((frame[1] + frame[3]) / 2), geo_units((frame[0] + frame[2]) / 2)
    box.set_text(16, "(c) OpenStreetMap contributors, ODbL 1.0")
    props[17] = 1252
    props[18] = args.data_version
    props[19] = args.subversion
    props[20] = 0
    props[21] = 0
    props[28] = 1
    if args.routing_priority is not None:
        props[23] = args.routing_priority
    props[83] = 0
    props[84] = 0
    if args.enciphered:
        props[34] = 1
        props[91] = args.key
    elif args.key_by_id:
        props[34] = 1
    add_catalog_props(box, args, make_cell, frame)
    regions, addresses = None, None
    if args.search_indexes:
        regions = add_address_indexes(box, elements, (lon1, lat1, lon2, lat2), args.main_town or title,
                                      args.search_expect, synthetic=args.synthetic_streets)
        addresses = poi_addresses(elements)
    if args.poi_indexes and points:
        add_poi_indexes(box, points, args.poi_expect, read_zones(args.poi_zones) if args.poi_zones else None,
                        read_texts(args.poi_texts) if args.poi_texts else None, regions, addresses)
    if args.models:
        add_models(box, objects, (lon1, lat1, lon2, lat2), args.models)
    if args.models_desc:
        from model_stream import stream_bytes
        with open(args.models_desc) as f:
            box.add_resource(92, "models.3dm", stream_bytes(json.load(f)))
    apply_builder_options(box, args, elements, title)
    if args.road_graph:
        from road_graph_resources import add_road_graph
        stray = tuple(int(v) for v in args.stray_jam.split(":")) if args.stray_jam else None
        add_road_graph(box, elements, (lon1, lat1, lon2, lat2), (args.id, args.data_version, 0, 0), args.road_graph,
                       os.path.dirname(os.path.abspath(args.road_graph)), stray, args.yard_gates,
                       args.cell_format == "block", args.dangling_road_edge, args.turned_road_box)
    if args.resources:
        add_test_resources(box, detail + [c for g in groups[1:] for c in g[4]], args.resources)
    if args.pictures:
        from picture_resources import add_picture_resources
        add_picture_resources(box, args.pictures, args.picture_stamp, args.road_pictures)
    box.write(args.output)

    if args.expect:
        with open(args.expect, "w") as f:
            json.dump({"properties": props, "title": title, "cells": expect_cells}, f, indent=1)
    if args.expect_text:
        with open(args.expect_text, "w") as f:
            write_expect_text(f, props, expect_cells)


def tiny_lines(cell_objs, sizes):
    """Lines of the given sizes in the cell's own units (steps of 2^shift in a
    16-bit cell), from a point at the cell's centre on a whole step."""
    frame = frame_of([p for co in cell_objs for path in co.paths for p in path])
    shift, sixteen = cell_mode(frame)
    step = 1 << shift if sixteen else 1
    x0 = (frame[0] + frame[2]) // 2 // step * step
    y0 = (frame[1] + frame[3]) // 2 // step * step
    cls = next(co.cls for co in cell_objs if co.kind == "line")
    lines = []
    for size in sizes.split(","):
        w, h = (int(v) for v in size.split("x"))
        lines.append(CellObject(cls, "line", [[(x0, y0), (x0 + w * step, y0 + h * step)]], [], 0))
    return lines


def footprints(cell_objs, writer):
    """{object number: triangle vertex indexes} for the cell's areas. An
    area whose rings cross themselves or each other (OSM has a few) has no
    ear clipping that covers it exactly: it is stored without triangles,
    which a reader then makes itself."""
    out = {}
    for number, co in enumerate(cell_objs, 1):
        if co.kind == "area":
            try:
                out[number] = footprint_triangles.triangles(co.paths, writer._split)
            except ValueError:
                continue
    return {k: v for k, v in out.items() if v}


def first_edge_heights(cell_objs, writer, height):
    """{1: heights} for the cell's first edge (that of its first line or area), or None."""
    shapes = [co for co in cell_objs if co.kind != "point"]
    if height is None or not shapes:
        return None
    return {1: [height] * len(writer._split(shapes[0].paths[0])[0])}


def read_road_heights(path):
    """{way id: [height of each vertex]} of a "WAY_ID H1 ... Hn" listing."""
    out = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields and not fields[0].startswith("#"):
                out[int(fields[0])] = [int(v) for v in fields[1:]]
    return out


def read_marker_lists(path):
    """{node id: marker list} of a "NODE_ID LIST" listing (the list runs to the line's end)."""
    out = {}
    with open(path) as f:
        for line in f:
            node, _, text = line.rstrip("\n").partition(" ")
            if node and not node.startswith("#"):
                out[int(node)] = text
    return out


def chosen_heights(cell_objs, writer, listing):
    """{edge number: heights} of the cell's lines that the listing names.
    Edges are numbered from 1 in object order as the cell writers add them;
    a line split into several edges gives each its share of the heights."""
    out, edge = {}, 1
    for co in cell_objs:
        if co.kind == "point":
            continue
        parts = [part for path in co.paths for part in writer._split(path)]
        if co.kind == "line" and co.osm_id in listing:
            given = listing[co.osm_id]
            if len(given) != len(co.paths[0]):
                sys.exit("--road-heights: way %d has %d vertices, %d heights given"
                         % (co.osm_id, len(co.paths[0]), len(given)))
            for i, part in enumerate(writer._split(given)):
                out[edge + i] = part
        edge += len(parts)
    return out


def half_of(elements, lon, west):
    """The extract without the nodes on the other side of lon: ways keep
    their nodes on this side only."""
    nodes, node_tags, ways, relations = elements
    kept = {n: p for n, p in nodes.items() if (p[0] < lon) == west}
    return kept, {n: t for n, t in node_tags.items() if n in kept}, ways, relations


def add_models(box, objects, bounds, listing_path):
    from model_stream import building_models
    listing = []
    box.add_resource(92, "models.3dm", building_models(objects, bounds, listing))
    with open(listing_path, "w") as f:
        for tile, value, vertices in listing:
            f.write("object %d %d %d\n" % (tile, value, len(vertices)))
            for x, y, z in vertices:
                f.write("v %.3f %.3f %d\n" % (x, y, z))


def add_catalog_props(box, args, make_cell, bounds):
    """What the map catalog reads besides the cells: the coverage outline,
    the child list of a region map, the country and the general-map flag."""
    if args.coverage or args.damage_coverage:
        lon1, lat1, lon2, lat2 = bounds
        ring = [(lon1, lat1), (lon2, lat1), (lon2, lat2), (lon1, lat2), (lon1, lat1)]
        outline = type("Outline", (), {"cls": mc.WATER_AREA, "kind": "area", "paths": [ring], "attrs": [],
                                        "osm_id": 0, "bounds": lambda self: bounds})()
        name, _, data = make_cell("coverage.cel", [outline])[:3]
        if args.damage_coverage:
            data = b"\0" * len(data)
        box.add_resource(40, name, data)
    if args.children:
        box.set_children([] if args.children == "-" else args.children.split(","))
    if args.country:
        box.set_text(36, args.country)
    if args.general:
        box.props[84] = 1
    if args.issue_date:
        box.set_text(33, args.issue_date)
    for option in args.search_index:
        prop, _, bad = option.partition(":")
        box.add_resource(int(prop), "%s.sch" % prop, resource_bytes(b"BAD!" if bad else b"SCH1", (1, 0, 0), 100))


def attr_text(typ, value):
    if typ == 8 or typ == 2:
        units = value.encode("utf-16-le")
        return "".join("%04x" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2)) or "-"
    if typ == 3:
        return repr(float(value))
    return str(value)


def write_expect_text(f, props, cells):
    """props N w...; per cell: cell NAME SHIFT SIXTEEN COUNT; per object: obj INDEX KIND CLASS NATTRS
    NPATHS (-1 for a point), attr CODE TYPE VALUE (texts as UTF-16 hex), point X Y or
    path NEDGES with edge NPOINTS x y ... lines. Block cells: SIXTEEN is the 16-bit node
    form, KIND the block kind, and "from N" follows each obj line (its classic index)."""
    f.write("props %d %s\n" % (len(props), " ".join(str(p & 0xFFFFFFFF) for p in props)))
    for c in cells:
        f.write("cell %s %d %d %d\n" % (c["name"], c["shift"], 1 if c["sixteen_bit"] else 0, len(c["objects"])))
        for o in c["objects"]:
            paths = o.get("paths")
            f.write("obj %d %d %d %d %d\n" % (o["index"], o["kind"], o["class"], len(o["attrs"]),
                                            -1 if paths is None else len(paths)))
            if "source" in o:
                f.write("from %d\n" % o["source"])
            for code, typ, value in o["attrs"]:
                f.write("attr %d %d %s\n" % (code, typ, attr_text(typ, value)))
            if paths is None:
                f.write("point %d %d\n" % tuple(o["point"]))
                continue
            for path in paths:
                f.write("path %d\n" % len(path))
                for edge in path:
                    f.write("edge %d %s\n" % (len(edge), " ".join("%d %d" % tuple(p) for p in edge)))


if __name__ == "__main__":
    main()
