"""The road-graph resources of a map (write_vxmap.py --road-graph): the
road-graph cell (42), the route index cache "NCAA" (46), the lane-graph
index "NDXI" (48), the jam statistics (62) and, where there are parking
aisles or driveways, the yard cell (85) and yard graph "RGYA" (89). The
listing names every edge, item, lane and turn, every yard lane and gate and
every jam slot (see route_index.listing, YardGraph.listing,
jam_statistics.listing).
"""
import jam_statistics
import road_graph
import route_index
from yard_graph import YardGraph


def add_road_graph(box, elements, bounds, identity, listing_path=None, resources_dir=None, stray_jam=None,
                   yard_gates="plain", block=False, dangling_edges=(), turned_boxes=()):
    _, node_tags, _, relations = elements
    ways = elements[2]
    proj, main, yard = road_graph.networks(elements, bounds)
    cache = route_index.Cache(main, node_tags, road_graph.turn_length(proj, bounds))
    lanes = route_index.LaneGraph(main, cache, relations, ways)
    time_zone = int(round((bounds[0] + bounds[2]) / 2 / 15.0)) * 60
    jams, slots = jam_statistics.statistics_bytes(main, cache, identity, time_zone, stray_jam)
    main_cell = road_graph.RoadCellWriter(main.roads, node_tags)
    parts = [(42, "roads.rgc", main_cell.cell(proj, "roads.rgc" if block else None, dangling_edges,
                                                  turned_boxes)),
             (46, "roads.ncaa", cache.bytes(identity)),
             (48, "roads.ndxi", lanes.bytes(main, identity)),
             (62, "roads.jvs", jams)]
    yard_graph = None
    if yard.edges:
        main_nodes = {n for e in main.edges for n in e.node_ids}
        yard_graph = YardGraph(yard, main, main_nodes, yard_gates)
        parts += [(85, "yards.rgc", road_graph.RoadCellWriter(yard.roads).cell(proj, "yards.rgc" if block else None)),
                  (89, "yards.rgya", yard_graph.bytes(yard, identity))]
    for prop, name, data in parts:
        box.add_resource(prop, name, data)
        if resources_dir:
            with open("%s/%d.bin" % (resources_dir, prop), "wb") as f:
                f.write(data)
    if listing_path:
        with open(listing_path, "w") as f:
            route_index.listing(f, main, cache, lanes)
            main_cell.listing(f, main)
            if yard_graph:
                yard_graph.listing(f, yard)
            jam_statistics.listing(f, slots, time_zone)
