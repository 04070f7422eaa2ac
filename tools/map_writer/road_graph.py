"""The road network of an extract as the road-graph cells hold it.

Highways become road objects (index 1 up; object 0 means "none" to the
route index) whose ways are split at junctions into edges numbered 1 to
n-1 in object order, each stored along its way's node order. Parking aisles
and driveways go to the yard network instead; the nodes they share with
other roads are its gates. One road-graph map unit is 1/3.6 m (3.6 units a
metre), so a length in units over a speed in km/h is a time in seconds.

A cell keeps whole units per metre of its projection plane, at its scale
denominator: 3.6 units a ground metre are 18 a metre at scale 1:5. A reader
in 16-bit mode (cells up to 0xFFFD units across) hands points out in steps of
2^shift stored units and halves the units per metre, so such a cell stores
every coordinate doubled (36 units a metre); a wider cell stores them as
they are. Either way a reader hands points out in map units and its
projection and metres per unit agree with the route index.

Way types by highway value (the route index cache's road classes):

    motorway 16, trunk 9, motorway_link and trunk_link 17, primary 11,
    secondary 2, tertiary 3, other *_link 4, unclassified and road 0,
    residential 13, living_street 5, service 8, track 12 (ground),
    cycleway 6, footway, path and bridleway 7, pedestrian and steps 14

Ways closed to cars: those of types 6, 7 and 14, tracks, and ways whose
most specific car access tag (motorcar, else motor_vehicle, else vehicle,
else access) says no, private, agricultural or forestry; a track is open
where that tag allows cars. The route index closes both their directions
(a car route neither runs along them nor snaps to them; a route type that
ignores closures, the one on foot, still may), while the road object keeps
its direction attribute, so the ways are drawn as before, and gets a speed
override (1699) of 0, so a route index built from the objects closes them
too.

Direction (attribute 1651): 1 both ways, 2 along the way, 3 against it
(oneway=yes/1/true, oneway=-1, roundabouts), 0 neither (oneway=reversible).
Speed (1653), km/h, 1 to 127: maxspeed as a number, "N mph" or a zone
("XX:urban", "XX:rural", "XX:motorway", "XX:living_street", "XX:zone30",
"walk", ...); else the class speed of CLASS_SPEED. Marker (1697):
roundabout 1, *_link 3, bridge 5, tunnel 6, ford 15, embankment 24, motorway 27, parking aisle 22, driveway
28, side road (side_road=yes) 2, else 0. Every 50th road object (index 7,
57, ...) stores direction 1 (0 when closed: an override of 0 is not used)
and speed + 5 in 1651/1653 and its real values in the overrides 1698/1699.
"""
import math

import map_codes as mc
from block_cell import BlockCellWriter
from classic_cell import CellObject, ClassicCellWriter, cell_mode, frame_of
from cell_units import CellProjection

CELL_SCALE, CELL_UNITS_PER_METRE = 5, 18  # 18 / 5 = 3.6 units a ground metre
SIXTEEN_BIT_WIDTH = 0xFFFD  # the widest cell, in steps of 2^shift, a reader keeps in 16 bits
ATTR_DIRECTION, ATTR_SPEED, ATTR_MARKER = 1651, 1653, 1697
ATTR_DIRECTION_OVERRIDE, ATTR_SPEED_OVERRIDE = 1698, 1699
OVERRIDE_EVERY, OVERRIDE_FIRST = 50, 7
ROAD_CLASS = mc.DRAW_LINE  # class code of every road-graph object

WAY_TYPES = {
    "motorway": 16, "trunk": 9, "motorway_link": 17, "trunk_link": 17, "primary": 11,
    "secondary": 2, "tertiary": 3, "primary_link": 4, "secondary_link": 4, "tertiary_link": 4,
    "unclassified": 0, "road": 0, "residential": 13, "living_street": 5, "service": 8,
    "track": 12, "cycleway": 6, "footway": 7, "path": 7, "bridleway": 7, "pedestrian": 14, "steps": 14,
}
# Way types cars do not use (cycleways; footways, paths and bridleways;
# pedestrian streets and steps): both directions closed in the route index.
CLOSED_FOR_CARS = {6, 7, 14}
# Speed (km/h) of a way without a maxspeed a driver understands, by highway value.
CLASS_SPEED = {
    "motorway": 110, "trunk": 90, "primary": 70, "secondary": 60, "tertiary": 50, "unclassified": 40,
    "road": 40, "residential": 30, "living_street": 10, "service": 20, "track": 20, "motorway_link": 60,
    "trunk_link": 50, "primary_link": 40, "secondary_link": 40, "tertiary_link": 30,
    "cycleway": 20, "footway": 5, "path": 5, "bridleway": 5, "pedestrian": 5, "steps": 5,
}
# The speeds of the zones maxspeed names ("DE:urban", "GB:nsl_dual" ...), km/h;
# a country's own where it differs.
ZONE_SPEED = {"urban": 50, "rural": 90, "trunk": 110, "motorway": 130, "living_street": 10, "walk": 7,
              "nsl_single": 97, "nsl_dual": 113, "nsl_restricted": 48, "school": 30, "pedestrian_zone": 7,
              "bicycle_road": 30}
COUNTRY_ZONE_SPEED = {"de:rural": 100, "at:rural": 100, "fr:rural": 80, "ch:rural": 80, "nl:rural": 80,
                      "ru:urban": 60, "de:living_street": 7, "ch:motorway": 120, "gb:motorway": 113,
                      "uk:motorway": 113}
CAR_ACCESS_KEYS = ("motorcar", "motor_vehicle", "vehicle", "access")
CLOSED_ACCESS = {"no", "private", "agricultural", "forestry"}
YARD_SERVICES = {"parking_aisle", "driveway"}
YARD_CLASS = {"parking_aisle": 1, "driveway": 2}


def way_type(tags):
    return WAY_TYPES.get(tags.get("highway"))


def is_yard_way(tags):
    return tags.get("highway") == "service" and tags.get("service") in YARD_SERVICES


def direction_of(tags):
    oneway = tags.get("oneway")
    if oneway == "reversible":
        return 0
    if oneway == "-1":
        return 3
    if oneway in ("yes", "1", "true"):
        return 2
    if tags.get("junction") in ("roundabout", "circular") and oneway != "no":
        return 2
    return 1


def car_access(tags):
    """The most specific car access value the way carries, or None."""
    for key in CAR_ACCESS_KEYS:
        if key in tags:
            return tags[key].strip().lower()
    return None


def open_to_cars(tags):
    """Whether a car route may drive the way (see the closed ways above)."""
    if way_type(tags) in CLOSED_FOR_CARS:
        return False
    access = car_access(tags)
    if access in CLOSED_ACCESS:
        return False
    return tags.get("highway") != "track" or access not in (None, "unknown")


def maxspeed_kmh(text):
    """km/h of a maxspeed value, or None where it gives no speed."""
    text = text.strip().lower()
    if text in COUNTRY_ZONE_SPEED:
        return float(COUNTRY_ZONE_SPEED[text])
    zone = text.split(":", 1)[1] if ":" in text else text
    zone = zone.replace("zone:", "zone")
    if zone.startswith("zone") and zone[4:].isdigit():
        return float(zone[4:])
    if zone in ZONE_SPEED:
        return float(ZONE_SPEED[zone])
    words = text.split()
    try:
        value = float(words[0])
    except (ValueError, IndexError):
        return None
    unit = " ".join(words[1:])
    if unit in ("mph", "mi/h"):
        return value * 1.609344
    return value if unit in ("", "km/h", "kmh", "kph") else None


def speed_of(tags, wtype=None):
    value = maxspeed_kmh(tags.get("maxspeed", ""))
    if value is None or value <= 0:
        value = CLASS_SPEED.get(tags.get("highway"), 40)
    return max(1, min(127, int(round(value))))


def marker_of(tags):
    hw = tags.get("highway", "")
    if tags.get("junction") in ("roundabout", "circular"):
        return 1
    if hw.endswith("_link"):
        return 3
    if tags.get("bridge") not in (None, "no"):
        return 5
    if tags.get("tunnel") not in (None, "no"):
        return 6
    if tags.get("ford") not in (None, "no"):
        return 15
    if tags.get("embankment") not in (None, "no"):
        return 24
    if hw == "motorway":
        return 27
    if tags.get("service") == "parking_aisle":
        return 22
    if tags.get("service") == "driveway":
        return 28
    if tags.get("side_road") in ("yes", "rotary"):
        return 2
    return 0


class Road:
    """One road object of a road-graph cell."""

    def __init__(self, index, osm_id, tags, node_ids):
        self.index, self.osm_id, self.tags, self.node_ids = index, osm_id, tags, node_ids
        self.way_type = way_type(tags)
        self.direction = direction_of(tags)
        self.speed = speed_of(tags, self.way_type)
        self.marker = marker_of(tags)
        self.paid = tags.get("toll") in ("yes", "true", "1")
        self.car_way = open_to_cars(tags)
        self.draw_class = mc.ROAD_CLASSES.get(mc.HIGHWAY.get(tags.get("highway")), mc.ROAD_CLASS_DEFAULT)
        self.edges = []

    def attrs(self):
        drawn = [(mc.ATTR_ROAD_CLASS, 6, self.draw_class)]
        # A way cars do not use keeps its speed but overrides it with 0 for
        # the route index: built from these attributes, its directions carry
        # a way flag without speed, which the route graph closes on loading.
        route_speed = self.speed if self.car_way else 0
        if self.index % OVERRIDE_EVERY == OVERRIDE_FIRST:
            return [(ATTR_DIRECTION, 1, 1 if self.direction else 0), (ATTR_SPEED, 5, self.speed + 5),
                    (ATTR_MARKER, 1, self.marker),
                    (ATTR_DIRECTION_OVERRIDE, 1, self.direction), (ATTR_SPEED_OVERRIDE, 5, route_speed)] + drawn
        overrides = [] if self.car_way else [(ATTR_SPEED_OVERRIDE, 5, 0)]
        return [(ATTR_DIRECTION, 1, self.direction), (ATTR_SPEED, 5, self.speed),
                (ATTR_MARKER, 1, self.marker)] + overrides + drawn


class Edge:
    def __init__(self, number, road, node_ids, points):
        self.number, self.road, self.node_ids, self.points = number, road, node_ids, points
        self.length = int(round(sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))))

    @property
    def start(self):
        return self.node_ids[0]

    @property
    def end(self):
        return self.node_ids[-1]


def bearing(a, b):
    """Compass bearing in degrees of map units a -> b (x east, y south)."""
    return math.degrees(math.atan2(b[0] - a[0], a[1] - b[1])) % 360.0


class Network:
    """Roads and their edges; n = edge count + 1 (edge 0 does not exist)."""

    def __init__(self, roads, nodes_units):
        self.roads = roads
        self.edges = [e for r in roads for e in r.edges]
        self.n = len(self.edges) + 1
        self.units = nodes_units
        self.at_node = {}  # node id -> [(edge, leaves: True when the edge starts there)]
        for e in self.edges:
            self.at_node.setdefault(e.start, []).append((e, True))
            self.at_node.setdefault(e.end, []).append((e, False))

    def edge(self, number):
        return self.edges[number - 1]

    def lane_end(self, signed):
        """The node a direction (signed edge) arrives at and its arrival bearing."""
        e = self.edge(abs(signed))
        pts = e.points if signed > 0 else e.points[::-1]
        return (e.end if signed > 0 else e.start), bearing(pts[-2], pts[-1])

    def leaving(self, node):
        """(signed edge, departure bearing) of every direction leaving the node."""
        out = []
        for e, starts in self.at_node.get(node, []):
            pts = e.points if starts else e.points[::-1]
            out.append((e.number if starts else -e.number, bearing(pts[0], pts[1])))
        return out


def split_roads(ways, positions, chosen, to_units):
    """Roads from the chosen ways, split at nodes shared by two ways (or met
    twice in one) and at their ends; repeated points are dropped."""
    use = {}
    picked = [(wid, refs, tags) for wid, (refs, tags) in sorted(ways.items()) if chosen(tags)]
    for _, refs, _ in picked:
        for n in refs:
            use[n] = use.get(n, 0) + 1
    roads, number = [], 1
    for wid, refs, tags in picked:
        ids = [n for n in refs if n in positions]
        ids = [n for i, n in enumerate(ids) if i == 0 or to_units(n) != to_units(ids[i - 1])]
        if len(ids) < 2:
            continue
        road = Road(len(roads) + 1, wid, tags, ids)
        piece = [ids[0]]
        for i, n in enumerate(ids[1:], 1):
            piece.append(n)
            if i == len(ids) - 1 or use[n] > 1:
                road.edges.append(Edge(number, road, piece, [to_units(m) for m in piece]))
                number += 1
                piece = [n]
        roads.append(road)
    return roads


def stored_layout(points):
    """(factor, stored frame) of a road-graph cell holding these points (map
    units): a reader hands the stored points back in map units. In 16-bit mode
    (shift 1) they are stored doubled; a wider cell stores them as they are, in
    a frame at least 2 x 0xFFFE wide so that no reader takes it for 16-bit."""
    x1, y1, x2, y2 = frame_of(points)
    if x2 - x1 <= SIXTEEN_BIT_WIDTH and y2 - y1 <= SIXTEEN_BIT_WIDTH:
        return 2, (2 * x1, 2 * y1, 2 * x2, 2 * y2)
    return 1, (x1, y1, max(x2, x1 + 2 * (SIXTEEN_BIT_WIDTH + 1)), y2)


def elevation(tags):
    try:
        return float(tags.get("ele", ""))
    except ValueError:
        return None


class RoadCellWriter(ClassicCellWriter):
    """A classic cell whose line objects are cut where their edges end."""

    def __init__(self, roads, node_tags=None):
        super().__init__(max_edge_points=0xFFFFFF)
        self.heights = {}
        for r in roads:
            for e in r.edges:
                ele = [elevation(node_tags.get(n, {})) if node_tags else None for n in e.node_ids]
                if ele and all(v is not None for v in ele):
                    self.heights[e.number] = [int(round(v * 10)) for v in ele]
        pts = [p for r in roads for e in r.edges for p in e.points] or [(0, 0)]
        self.factor, self.frame = stored_layout(pts)
        self.cuts = {}
        self.objects = []
        for r in roads:
            edges = [[(x * self.factor, y * self.factor) for x, y in e.points] for e in r.edges]
            path = [p for e in edges for p in (e if e is edges[0] else e[1:])]
            self.cuts[id(path)] = edges
            self.objects.append(CellObject(ROAD_CLASS, "line", [path], r.attrs(), r.osm_id))

    def _split(self, path):
        return self.cuts.get(id(path)) or super()._split(path)

    def cell(self, projection, block_name=None, dangling_edges=(), turned_boxes=()):
        """The classic cell, or with block_name the block cell of that name
        (its edges cut alike; dangling_edges and turned_boxes as
        BlockCellWriter takes them)."""
        metric = {"origin_lon": projection.origin_lon, "origin_lat": projection.origin_lat,
                  "std_lat": projection.std_lat, "scale": projection.scale,
                  "units_per_mm": self.factor * projection.upm / 1000.0, "frame": self.frame}
        if block_name is None:
            return self.encode(self.objects, metric, heights=self.heights)[0]
        block = BlockCellWriter(max_edge_points=0xFFFFFF)
        block._split = self._split
        return block.encode(self.objects, metric, block_name, heights=self.heights,
                            dangling_edges=dangling_edges, turned_boxes=turned_boxes)[0]

    def listing(self, f, net):
        """roadcell SHIFT SIXTEEN (the unit a reader hands points out in: 2^SHIFT cell units
        in 16-bit mode); road INDEX COUNT then CODE VALUE pairs per road object, its attributes
        in stored order, and osmway INDEX ID, the OSM way it was made of; points EDGE COUNT then
        X Y pairs per edge, as a reader hands them back."""
        s, sixteen = cell_mode(self.frame)
        f.write("roadcell %d %d\n" % (s, 1 if sixteen else 0))
        for r in net.roads:
            attrs = r.attrs()
            f.write("road %d %d %s\n" % (r.index, len(attrs), " ".join("%d %d" % (c, v) for c, _, v in attrs)))
            f.write("osmway %d %d\n" % (r.index, r.osm_id))
        for e in net.edges:
            stored = [(x * self.factor, y * self.factor) for x, y in e.points]
            xy = [(x >> s, y >> s) if sixteen else ((x >> s) << s, (y >> s) << s) for x, y in stored]
            f.write("points %d %d %s\n" % (e.number, len(xy), " ".join("%d %d" % p for p in xy)))


def projection_for(bounds):
    lon1, lat1, lon2, lat2 = bounds
    return CellProjection(lon1, lat2, (lat1 + lat2) / 2, CELL_SCALE, CELL_UNITS_PER_METRE)


def turn_length(projection, bounds):
    """The map length of 30 m: 0.1 degree of latitude north of the centre, x 5 / 1852."""
    lon1, lat1, lon2, lat2 = bounds
    lon, lat = (lon1 + lon2) / 2, (lat1 + lat2) / 2
    y0 = projection.k * (projection.psi0 - _psi(lat))
    y1 = projection.k * (projection.psi0 - _psi(lat + 0.1))
    return int(round(abs(y1 - y0) * 5 / 1852))


def _psi(lat):
    from cell_units import psi
    return psi(math.radians(lat))


def networks(elements, bounds):
    """(projection, main network, yard network) of an extract."""
    positions, _, ways, _ = elements
    proj = projection_for(bounds)
    cache = {}

    def to_units(n):
        if n not in cache:
            cache[n] = proj.to_units(*positions[n])
        return cache[n]

    main = split_roads(ways, positions, lambda t: way_type(t) is not None and not is_yard_way(t), to_units)
    main_nodes = {n for r in main for n in r.node_ids}
    yard_ways = {wid: w for wid, w in ways.items() if is_yard_way(w[1])}
    # Yard ways are also cut where they meet a main road: there are their gates.
    yard = split_roads(_with_marks(yard_ways, main_nodes), positions, lambda t: True, to_units)
    return proj, Network(main, cache), Network(yard, cache)


def _with_marks(ways, marks):
    """The ways plus one-node ways at the marked nodes, so a split counts them as shared."""
    out = dict(ways)
    used = {n for refs, _ in ways.values() for n in refs}
    fake = -1
    for n in sorted(marks):
        if n in used:
            out[fake] = ([n], {"_mark": "1"})
            fake -= 1
    return out
