"""Writes the planetsplitter tagging rules that give libroutino the road graph
our map writer makes from the same extract, and the routing profile that
searches it as our shortest route does, for the route maker's bench.

    routino_like_for_like.py TAGGING.xml PROFILES.xml

The classes, standard speeds, the ways cars do not use and the yard ways
come from the writer's own tables (tools/map_writer/road_graph.py), so a
change there reaches the peer's database too. Every highway value the
writer opens to cars in the main graph is open to motorcars whatever its
access tags say (the writer reads none); the ways it closes for cars
(cycleways, footways, paths, pedestrian ways, steps), parking aisles and
driveways (the writer's yards) and reversible ways (closed both ways in our
graph) are left out. One-way rules are the writer's: yes/1/true along the
way, -1 against it, roundabouts along it unless tagged otherwise. A way without maxspeed gets its class's standard
speed. Turn restrictions pass on as the relations give them, without their
exceptions (the writer reads none); no barrier or route relation does.

The profile "like-for-like" (a motorcar) opens those classes at up to 127
km/h, so each way runs at the maxspeed the tagging gave it, weighs every
class alike and no property at all, and obeys one-ways and turn
restrictions.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "map_writer"))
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


CAR_WAYS = {value: wtype for value, wtype in rg.WAY_TYPES.items() if wtype not in rg.CLOSED_FOR_CARS}


def rules():
    out = ['<?xml version="1.0" encoding="UTF-8" ?>', "<routino-tagging>", "  <node>", "  </node>", "  <way>"]
    out.append('    <ifnot k="oneway" v="reversible">')
    for value, wtype in CAR_WAYS.items():
        speed = max(1, min(127, rg.STANDARD_SPEED[wtype]))
        opened = (f'<output k="highway" v={quoteattr(PEER_HIGHWAY[value])}/> <output k="motorcar" v="yes"/>'
                  f' <if k="maxspeed"> <output/> </if> <ifnot k="maxspeed"> <output k="maxspeed" v="{speed}"/> </ifnot>')
        if value == "service":
            for yard in sorted(rg.YARD_SERVICES):
                opened = f'<ifnot k="service" v={quoteattr(yard)}> {opened} </ifnot>'
        out.append(f'      <if k="highway" v={quoteattr(value)}> {opened} </if>')
    out.append("    </ifnot>")
    for along in ("yes", "1", "true"):
        out.append(f'    <if k="oneway" v="{along}"> <output k="oneway" v="yes"/> </if>')
    out.append('    <if k="oneway" v="-1"> <output k="oneway" v="-1"/> </if>')
    for junction in ("roundabout", "circular"):
        out.append(f'    <if k="junction" v="{junction}"> <ifnot k="oneway" v="no"> <ifnot k="oneway" v="-1">'
                   ' <output k="oneway" v="yes"/> </ifnot> </ifnot> </if>')
    out += ["  </way>", "  <relation>", '    <if k="type"> <output/> </if>', '    <if k="restriction"> <output/> </if>',
            "  </relation>", "</routino-tagging>", ""]
    return "\n".join(out)


def profile():
    """Open classes at 127 km/h and 100 %, the others (and ferries) at 0."""
    peer = ["motorway", "trunk", "primary", "secondary", "tertiary", "unclassified", "residential", "service",
            "track", "cycleway", "path", "steps", "ferry"]
    used = {PEER_HIGHWAY[value] for value in CAR_WAYS}
    out = ['<?xml version="1.0" encoding="UTF-8" ?>', "<routino-profiles>",
           '  <profile name="like-for-like" transport="motorcar">', "    <speeds>"]
    out += [f'      <speed highway="{h}" kph="{127 if h in used else 0}" />' for h in peer]
    out += ["    </speeds>", "    <preferences>"]
    out += [f'      <preference highway="{h}" percent="{100 if h in used else 0}" />' for h in peer]
    out += ["    </preferences>", "    <properties>"]
    out += [f'      <property type="{p}" percent="50" />'
            for p in ("paved", "multilane", "bridge", "tunnel", "footroute", "bicycleroute")]
    out += ["    </properties>", "    <restrictions>", '      <oneway obey="1" />', '      <turns obey="1" />']
    out += [f'      <{limit} limit="0.0" />' for limit in ("weight", "height", "width", "length")]
    out += ["    </restrictions>", "  </profile>", "</routino-profiles>", ""]
    return "\n".join(out)


if __name__ == "__main__":
    for path, text in ((sys.argv[1], rules()), (sys.argv[2], profile())):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
