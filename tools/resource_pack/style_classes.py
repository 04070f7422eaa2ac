#!/usr/bin/env python3
"""Lists the road classes and map elements the sample pack's style objects
give, as the map layer's tables must read them back.

    style_classes.py OUT.txt [--sources DIR]

One line per variant of the style objects "_LINE_" (STYLE_LINES) and
"_AREA_" (STYLE_AREAS) of the presentation:
    road CLASS WIDTH FORE BACK FORE_NIGHT BACK_NIGHT DRAW_PRIOR
    element CLASS COLOUR
colours as the records keep them, 0xBBGGRR in hexadecimal. Every style
variant must give each of these attributes itself. Fails unless every road
kind and area kind the map writer writes has its class, and every class its
variant.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "map_writer"))
import map_codes  # noqa: E402
from make_resource_pack import fill_codes  # noqa: E402

LINE_KEYS = ("Width", "ColorFor", "ColorBkg", "ColorForNight", "ColorBkgNight", "DrawPrior")
COLOURS = {"ColorFor", "ColorBkg", "ColorForNight", "ColorBkgNight"}


def record_colour(text):
    c = int(text, 16)
    return "0x%06X" % ((c & 0xFF00FF00) | (c & 0xFF) << 16 | (c >> 16) & 0xFF)


def style_variants(root, code):
    for obj in root.iter("obj"):
        if obj.get("CodeObj") == str(code):
            return [(int(v.get("AttrCond")), v) for v in obj.iter("var")]
    raise SystemExit("no style object %d" % code)


def area_kinds():
    kinds = {map_codes.BUILDING, map_codes.WATER_AREA, map_codes.LAND_OTHER}
    for table in ("LANDUSE", "LANDUSE_WHOLE", "NATURAL_AREA", "LEISURE_AREA"):
        kinds |= set(getattr(map_codes, table, {}).values())
    return kinds


def road_kinds():
    kinds = set(map_codes.HIGHWAY.values())
    kinds |= set(getattr(map_codes, "HIGHWAY_WHOLE", {}).values())
    return kinds


def check_coverage(roads, elements):
    missing = road_kinds() - set(map_codes.ROAD_CLASSES)
    missing |= area_kinds() - set(map_codes.AREA_ELEMENTS)
    if missing:
        raise SystemExit("no class for the map writer's kinds %s" % sorted(missing))
    wanted = set(map_codes.ROAD_CLASSES.values()) | {map_codes.ROAD_CLASS_ROUTE, map_codes.ROAD_CLASS_GUIDE_LINE,
                                                     map_codes.ROAD_CLASS_DEFAULT}
    if wanted - roads:
        raise SystemExit("road classes without a variant: %s" % sorted(wanted - roads))
    wanted = set(map_codes.AREA_ELEMENTS.values()) | {map_codes.ELEMENT_DEFAULT}
    if wanted - elements:
        raise SystemExit("map elements without a variant: %s" % sorted(wanted - elements))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--sources", default=os.path.join(HERE, "sources"))
    a = p.parse_args()
    name = "map_presentation.xml"
    with open(os.path.join(a.sources, name), encoding="utf-8") as f:
        text = fill_codes(f.read(), name)
    root = ET.fromstring(text[text.index("?>") + 2:])
    out, roads, elements = [], set(), set()
    for cls, var in style_variants(root, map_codes.STYLE_LINES):
        line = var.find("line")
        values = [record_colour(line.get(k)) if k in COLOURS else line.get(k) for k in LINE_KEYS]
        out.append("road %d %s" % (cls, " ".join(values)))
        roads.add(cls)
    for cls, var in style_variants(root, map_codes.STYLE_AREAS):
        out.append("element %d %s" % (cls, record_colour(var.find("area").get("ColorFor"))))
        elements.add(cls)
    check_coverage(roads, elements)
    with open(a.out, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
