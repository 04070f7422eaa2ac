"""The input Routino gets to route cars on the road graph our map writer
makes from an OSM extract: the car ways as an extract of their own, the
planetsplitter tagging rules that read it, and the routing profile
"like-for-like" that searches it as our shortest route does. The route
maker's bench (bench/CMakeLists.txt) and the Routino reference test
(tests/guidance/route_maker/route_routino_reference.py) both use it.

    routino_input.py EXTRACT OUT_DIR

writes OUT_DIR/car_ways.osm, OUT_DIR/tagging.xml and OUT_DIR/profiles.xml.

Everything comes from the writer's own tables and rules
(tools/map_writer/road_graph.py, route_index.py), so a change there reaches
the peer too:
- the ways of the car way types (road_graph.CLOSED_FOR_CARS left out, and
  the parking aisles and driveways, which go to the yard graph, and
  reversible one-ways, which the writer closes both ways), each with the
  peer's class for its highway value, motorcar=yes and no other access tag
  (the writer reads none; tracks are open to it), the writer's direction
  as oneway=yes or -1 (yes/1/true along the way, -1 against it,
  roundabouts along it unless tagged otherwise), and the writer's speed
  as maxspeed in km/h (its maxspeed, mph converted, else the way type's
  standard speed, 1 to 127);
- the turn restrictions the writer keeps (no_* and only_* from one way over
  one node to one way, both ways kept), without their other tags;
- no node tags, so no barriers.
The tagging rules pass those tags through as they are. The profile opens
the classes used at 127 km/h, so each way runs at its maxspeed, weighs
every class alike (100 %) and every property neutral (50 %), and obeys
one-ways and turn restrictions.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "map_writer"))
import osm_source  # noqa: E402
import road_graph as rg  # noqa: E402

# Our highway values on the peer's highway classes (its profile indexes them).
# Those of the ways cars do not use are here for a writer that opens them.
PEER_HIGHWAY = {
    "motorway": "motorway", "motorway_link": "motorway", "trunk": "trunk", "trunk_link": "trunk",
    "primary": "primary", "primary_link": "primary", "secondary": "secondary", "secondary_link": "secondary",
    "tertiary": "tertiary", "tertiary_link": "tertiary", "unclassified": "unclassified", "road": "unclassified",
    "residential": "residential", "living_street": "residential", "service": "service", "track": "track",
    "cycleway": "cycleway", "footway": "path", "path": "path", "bridleway": "path", "pedestrian": "path",
    "steps": "steps",
}
PEER_CLASSES = ("motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential", "service",
                "track", "cycleway", "path", "steps", "ferry")
PEER_PROPERTIES = ("paved", "multilane", "bridge", "tunnel", "footroute", "bicycleroute")
PROFILE = "like-for-like"
ONEWAY = {2: "yes", 3: "-1"}  # road_graph.direction_of: 1 both ways, 2 along, 3 against


def car_way(tags):
    """Whether the writer routes cars on the way in its main graph."""
    wt = rg.way_type(tags)
    return wt is not None and rg.open_to_cars(tags) and not rg.is_yard_way(tags) and rg.direction_of(tags) != 0


def car_tags(tags):
    """The way's tags for the peer, as the writer reads the way."""
    wt = rg.way_type(tags)
    out = [("highway", PEER_HIGHWAY[tags["highway"]]), ("motorcar", "yes")]
    if rg.direction_of(tags) in ONEWAY:
        out.append(("oneway", ONEWAY[rg.direction_of(tags)]))
    out.append(("maxspeed", str(rg.speed_of(tags, wt))))
    return out


def escape(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")


def write_car_extract(extract, out):
    """The car ways and their turn restrictions as OSM XML for planetsplitter."""
    nodes, _, ways, relations = osm_source.read_elements(extract)
    chosen = {wid: ([n for n in refs if n in nodes], tags) for wid, (refs, tags) in ways.items() if car_way(tags)}
    chosen = {wid: w for wid, w in chosen.items() if len(w[0]) >= 2}
    used = sorted({n for refs, _ in chosen.values() for n in refs})
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<osm version="0.6">\n')
        for n in used:
            lon, lat = nodes[n]
            f.write('<node id="%d" lat="%.7f" lon="%.7f" version="1"/>\n' % (n, lat, lon))
        for wid in sorted(chosen):
            refs, tags = chosen[wid]
            f.write('<way id="%d" version="1">' % wid)
            f.write("".join('<nd ref="%d"/>' % n for n in refs))
            f.write("".join('<tag k="%s" v="%s"/>' % (k, escape(v)) for k, v in car_tags(tags)))
            f.write("</way>\n")
        for rid, members, tags in relations:  # route_index.restrictions keeps these
            kind = tags.get("restriction", "")
            if tags.get("type") != "restriction" or not kind.startswith(("no_", "only_")):
                continue
            frm = [ref for t, ref, role in members if t == "way" and role == "from"]
            to = [ref for t, ref, role in members if t == "way" and role == "to"]
            via = [ref for t, ref, role in members if t == "node" and role == "via"]
            if len(frm) != 1 or len(to) != 1 or len(via) != 1 or frm[0] not in chosen or to[0] not in chosen:
                continue
            f.write('<relation id="%d" version="1"><member type="way" ref="%d" role="from"/>'
                    '<member type="node" ref="%d" role="via"/><member type="way" ref="%d" role="to"/>'
                    '<tag k="type" v="restriction"/><tag k="restriction" v="%s"/></relation>\n'
                    % (rid, frm[0], via[0], to[0], escape(kind)))
        f.write("</osm>\n")


def tagging():
    """planetsplitter's rules: the car extract's tags passed through."""
    out = ['<?xml version="1.0" encoding="UTF-8" ?>', "<routino-tagging>", "  <node>", "  </node>", "  <way>"]
    out += ['    <if k="%s"> <output/> </if>' % k for k in ("highway", "motorcar", "oneway", "maxspeed")]
    out += ["  </way>", "  <relation>", '    <if k="type"> <output/> </if>', '    <if k="restriction"> <output/> </if>',
            "  </relation>", "</routino-tagging>", ""]
    return "\n".join(out)


def profile():
    """The classes of car ways open at 127 km/h and 100 %, the others (and
    ferries) at 0; every property at 50 %."""
    used = {PEER_HIGHWAY[value] for value, wtype in rg.WAY_TYPES.items() if wtype not in rg.CLOSED_FOR_CARS}
    out = ['<?xml version="1.0" encoding="UTF-8" ?>', "<routino-profiles>",
           '  <profile name="%s" transport="motorcar">' % PROFILE, "    <speeds>"]
    out += ['      <speed highway="%s" kph="%d" />' % (h, 127 if h in used else 0) for h in PEER_CLASSES]
    out += ["    </speeds>", "    <preferences>"]
    out += ['      <preference highway="%s" percent="%d" />' % (h, 100 if h in used else 0) for h in PEER_CLASSES]
    out += ["    </preferences>", "    <properties>"]
    out += ['      <property type="%s" percent="50" />' % p for p in PEER_PROPERTIES]
    out += ["    </properties>", "    <restrictions>", '      <oneway obey="1" />', '      <turns obey="1" />']
    out += ['      <%s limit="0.0" />' % limit for limit in ("weight", "height", "width", "length")]
    out += ["    </restrictions>", "  </profile>", "</routino-profiles>", ""]
    return "\n".join(out)


def write_all(extract, folder):
    """car_ways.osm, tagging.xml and profiles.xml in folder; their paths."""
    os.makedirs(folder, exist_ok=True)
    paths = tuple(os.path.join(folder, name) for name in ("car_ways.osm", "tagging.xml", "profiles.xml"))
    write_car_extract(extract, paths[0])
    for path, text in zip(paths[1:], (tagging(), profile())):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: routino_input.py EXTRACT OUT_DIR")
    write_all(sys.argv[1], sys.argv[2])
