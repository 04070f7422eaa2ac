"""Object class codes and attribute codes of our test maps.

One table shared by the map writer and the resource-pack writer, so that the
dictionary and presentation rules of the sample resource pack describe exactly
the objects the sample maps carry. These are our own fixed values.
"""

# Object class codes (the class code of an object's attribute record).
ROAD_MOTORWAY = 101
ROAD_TRUNK = 102
ROAD_PRIMARY = 103
ROAD_SECONDARY = 104
ROAD_TERTIARY = 105
ROAD_RESIDENTIAL = 106
ROAD_SERVICE = 107
ROAD_PATH = 108
RAILWAY = 120
RIVER = 130
WATER_AREA = 131
LAND_GREEN = 140
LAND_RESIDENTIAL = 141
LAND_INDUSTRIAL = 142
BUILDING = 150
BOUNDARY = 160
POI_FUEL = 200
POI_PARKING = 201
POI_FOOD = 202
POI_SHOP = 203
POI_OTHER = 209
PLACE = 210

# Attribute codes and the stored attribute type each is written with.
ATTR_NAME = 1        # type 8: zero-terminated text in the wide pool
ATTR_REF = 2         # type 2: length-prefixed text in the 8-bit pool
ATTR_HEIGHT = 3      # type 3: metres, real pool
ATTR_LEVELS = 4      # type 5: i16
ATTR_MAXSPEED = 5    # type -5: u16, km/h
ATTR_ONEWAY = 6      # type 1: one byte
ATTR_OSM_ID = 7      # type 6: u32, low 32 bits of the OSM id (for tests)
ATTR_SCALE_MIN = 132  # type 6: shown only at scales above this
ATTR_SCALE_MAX = 133  # type 6: shown only at scales up to this

# Road classes by OSM highway value.
HIGHWAY = {
    "motorway": ROAD_MOTORWAY, "motorway_link": ROAD_MOTORWAY,
    "trunk": ROAD_TRUNK, "trunk_link": ROAD_TRUNK,
    "primary": ROAD_PRIMARY, "primary_link": ROAD_PRIMARY,
    "secondary": ROAD_SECONDARY, "secondary_link": ROAD_SECONDARY,
    "tertiary": ROAD_TERTIARY, "tertiary_link": ROAD_TERTIARY,
    "residential": ROAD_RESIDENTIAL, "unclassified": ROAD_RESIDENTIAL,
    "living_street": ROAD_RESIDENTIAL, "road": ROAD_RESIDENTIAL,
    "service": ROAD_SERVICE,
    "footway": ROAD_PATH, "path": ROAD_PATH, "cycleway": ROAD_PATH,
    "pedestrian": ROAD_PATH, "steps": ROAD_PATH, "track": ROAD_PATH,
}

LANDUSE = {
    "grass": LAND_GREEN, "forest": LAND_GREEN, "meadow": LAND_GREEN,
    "park": LAND_GREEN, "recreation_ground": LAND_GREEN, "wood": LAND_GREEN,
    "residential": LAND_RESIDENTIAL,
    "industrial": LAND_INDUSTRIAL, "commercial": LAND_INDUSTRIAL, "retail": LAND_INDUSTRIAL,
}

AMENITY = {
    "fuel": POI_FUEL, "parking": POI_PARKING,
    "restaurant": POI_FOOD, "cafe": POI_FOOD, "fast_food": POI_FOOD, "bar": POI_FOOD, "pub": POI_FOOD,
}

# Road classes drawn in the overview scale group too.
MAJOR_ROADS = {ROAD_MOTORWAY, ROAD_TRUNK, ROAD_PRIMARY, ROAD_SECONDARY}

# Scale up to which minor roads and paths are shown (attribute 133).
MINOR_ROAD_SCALE_MAX = 25000


def classify_way(tags, closed):
    """(class code, is_area) of a way, or None when our maps leave it out."""
    if "highway" in tags and tags["highway"] in HIGHWAY:
        return HIGHWAY[tags["highway"]], False
    if "railway" in tags and tags["railway"] in ("rail", "light_rail", "tram", "subway"):
        return RAILWAY, False
    if "building" in tags and closed:
        return BUILDING, True
    if tags.get("natural") == "water" and closed:
        return WATER_AREA, True
    if "waterway" in tags:
        if tags["waterway"] == "riverbank" and closed:
            return WATER_AREA, True
        return RIVER, False
    if tags.get("landuse") in LANDUSE and closed:
        return LANDUSE[tags["landuse"]], True
    if tags.get("leisure") == "park" and closed:
        return LAND_GREEN, True
    if tags.get("boundary") == "administrative":
        return BOUNDARY, False
    return None


def classify_node(tags):
    """Class code of a tagged node, or None."""
    if "amenity" in tags:
        return AMENITY.get(tags["amenity"], POI_OTHER)
    if "shop" in tags:
        return POI_SHOP
    if "place" in tags and "name" in tags:
        return PLACE
    if "tourism" in tags or "craft" in tags or "office" in tags:
        return POI_OTHER
    return None
