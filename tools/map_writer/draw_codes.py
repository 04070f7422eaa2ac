"""The drawing form of map objects (write_vxmap.py --draw-codes).

Each object gets the code the map layer dispatches on (a symbol, line, area
or text) and its presentation in attributes: roads their road class (the
sample pack's road-class table) with a plain line description beside it,
other lines a line description, areas a fill colour (buildings also their
levels and the house mark, cemeteries a glyph pattern over the fill), points
a marker list and places a text (their name at 12 points); with street names,
named roads also a line text at 6 points. Colours are 0x00BBGGRR, written in
descriptions as hexadecimal numbers of that form.
"""
import math

import map_codes as mc
from osm_source import MapObject

# Fill colours of the area kinds.
AREA_COLOURS = {
    mc.WATER_AREA: 0xE0B070, mc.LAND_GREEN: 0x90D0A0, mc.LAND_RESIDENTIAL: 0xD8D8E0,
    mc.LAND_INDUSTRIAL: 0xD0C0D8, mc.BUILDING: 0x8090B0, mc.LAND_FARM: 0xA0E0E8,
    mc.LAND_CEMETERY: 0xB0C8B0, mc.LAND_CONSTRUCTION: 0x90B8C8, mc.LAND_SPORT: 0x80D8B0,
    mc.LAND_BEACH: 0x90E0F0, mc.LAND_OTHER: 0xC8D0D0,
}
DEFAULT_AREA_COLOUR = 0xC0C0C0

# Line descriptions of the other line kinds, and the plain form of a road
# (drawn from it where the map lacks the road-class flags).
LINE_TEXTS = {
    mc.RAILWAY: "#r404040;w2", mc.RIVER: "#rE09050;w3", mc.COASTLINE: "#rA06030;w2",
    mc.BOUNDARY: "#r800080;w1",
}
ROAD_TEXT = "#r3070E0;w3"

# Glyph patterns over a fill: a plain pattern (filled with the area's
# colour), then the glyphs' colour, font, size, code and steps. A single
# pattern would be a house candidate, whose glyphs take the fill colour.
# Steps are hundredths of the size unit the layer scales them by.
GLYPH_PATTERNS = {mc.LAND_CEMETERY: "#r000000#r000000;fArial:6;s43;x600;y600"}

# The marker list of a point symbol: the glyph of its class in the marker
# font "VxSymbols" of the font library (tools/font_library/marker_font.py,
# the codes the presentation's markers use), in its class's colour.
MARKER_FONT = "VxSymbols:24"
POINT_MARKERS = {
    mc.POI_FUEL: (70, 0xC85000), mc.POI_PARKING: (80, 0xC06020), mc.POI_FOOD: (82, 0x2050C0),
    mc.POI_SHOP: (83, 0x8030A0), mc.POI_LODGING: (72, 0xA04080), mc.POI_HEALTH: (73, 0xC02020),
    mc.POI_MONEY: (74, 0x408020), mc.POI_TRANSPORT: (75, 0x2060A0), mc.POI_SIGHT: (76, 0x805020),
    mc.POI_PUBLIC: (77, 0x804040), mc.NAMED_POINT: (78, 0x505050), mc.SIGN_TRAFFIC_SIGNALS: (84, 0xC00000),
    mc.SIGN_STOP: (85, 0xC00000), mc.SIGN_GIVE_WAY: (86, 0xC00000), mc.SIGN_CROSSING: (87, 0x0060C0),
    mc.SPEED_CAMERA: (88, 0xFF0000),
}
OTHER_MARKER = (79, 0x606060)


def point_marker(cls):
    code, colour = POINT_MARKERS.get(cls, OTHER_MARKER)
    return "#f%s s%d r%06X" % (MARKER_FONT, code, colour)


def _levels(attrs):
    for code, _typ, value in attrs:
        if code == mc.ATTR_LEVELS:
            return max(int(value), 1)
    return None


def _area(cls, attrs):
    out = [(mc.ATTR_COLOUR, 6, AREA_COLOURS.get(cls, DEFAULT_AREA_COLOUR))]
    if cls in GLYPH_PATTERNS:
        out.append((mc.ATTR_PRESENTATION, 8, GLYPH_PATTERNS[cls]))
    if cls == mc.BUILDING:
        levels = _levels(attrs)
        if levels:
            out.append((mc.ATTR_BUILDING_LEVELS, 6, levels))
        out.append((mc.ATTR_HOUSE, 2, "A"))
    return out


# The pseudo class of a street's name: a line text over its road.
STREET_NAME = "street name"


# A line text stands halfway along its line, so a long street is named on
# pieces: (length, step between their starts, largest scale) in metres,
# the whole way beyond the last scale. Pieces overlap so that any stretch
# of a street in view holds the middle of one; the label mask keeps their
# labels apart.
NAME_PIECES = ((60, 20, 8000), (300, 100, 40000))


def _metres(a, b):
    lat = math.radians((a[1] + b[1]) / 2)
    return math.hypot((b[0] - a[0]) * 111320 * math.cos(lat), (b[1] - a[1]) * 110540)


def _between(path, cum, start, end):
    """The part of the path from start to end metres along it."""
    def at(d):
        for i in range(1, len(path)):
            if cum[i] >= d:
                t = (d - cum[i - 1]) / max(cum[i] - cum[i - 1], 1e-9)
                return i, (path[i - 1][0] + (path[i][0] - path[i - 1][0]) * t,
                           path[i - 1][1] + (path[i][1] - path[i - 1][1]) * t)
        return len(path) - 1, path[-1]
    i, first = at(start)
    k, last = at(end)
    return [first] + path[i:k] + [last]


def _pieces(path, length, step):
    """Overlapping runs of the path: the whole path when it is no longer than a run."""
    cum = [0.0]
    for a, b in zip(path, path[1:]):
        cum.append(cum[-1] + _metres(a, b))
    if cum[-1] <= length:
        return [path]
    starts = range(0, int(cum[-1] - length) + 1, step)
    return [_between(path, cum, s, s + length) for s in starts]


def street_names(objs):
    """Line text objects for each named road on the road's points: one a
    piece of NAME_PIECES at near scales, one a path beyond."""
    out = []
    for o in objs:
        names = [a for a in o.attrs if a[0] == mc.ATTR_NAME]
        if o.kind != "line" or o.cls not in mc.ROAD_CLASSES or not names:
            continue
        lower = 0
        for length, step, upper in NAME_PIECES:
            shown = [(mc.ATTR_UPPER_SCALE, 6, lower)] if lower else []
            shown.append((mc.ATTR_LOWER_SCALE, 6, upper))
            for path in o.paths:
                out += [MapObject(o.osm_id, STREET_NAME, "line", [run], names + shown) for run in _pieces(path, length, step)]
            lower = upper
        out.append(MapObject(o.osm_id, STREET_NAME, "line", o.paths, names + [(mc.ATTR_UPPER_SCALE, 6, lower)]))
    return out


def _text(attrs, points):
    names = [(mc.ATTR_TEXT, 8, v) for c, _t, v in attrs if c == mc.ATTR_NAME]
    return mc.DRAW_TEXT, attrs + names + [(mc.ATTR_TEXT_SIZE, 6, points)]


def drawn(obj, marker=None):
    """(code, attributes) of an object in the drawing form; its own
    attributes stay (names, scale limits, OSM id) before the drawing ones.
    marker: a point symbol's marker list instead of its class's marker."""
    attrs = list(obj.attrs)
    if obj.kind == "point":
        if obj.cls == mc.PLACE:
            return _text(attrs, 12)
        return mc.DRAW_SYMBOL, attrs + [(mc.ATTR_PRESENTATION, 8, marker or point_marker(obj.cls))]
    if obj.kind == "line":
        if obj.cls == STREET_NAME:
            return _text(attrs, 6)
        road = mc.ROAD_CLASSES.get(obj.cls)
        if road is not None:
            return mc.DRAW_LINE, attrs + [(mc.ATTR_ROAD_CLASS, 6, road), (mc.ATTR_PRESENTATION, 8, ROAD_TEXT)]
        return mc.DRAW_LINE, attrs + [(mc.ATTR_PRESENTATION, 8, LINE_TEXTS.get(obj.cls, "#r808080;w1"))]
    return mc.DRAW_AREA, attrs + _area(obj.cls, attrs)


def area_height(objs):
    """The area height of a cell: 1 when it holds buildings (the map layer
    then raises them in a tilted view), else 0."""
    return 1 if any(o.cls == mc.BUILDING and o.kind == "area" for o in objs) else 0
