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
COASTLINE = 132
LAND_GREEN = 140
LAND_RESIDENTIAL = 141
LAND_INDUSTRIAL = 142
LAND_FARM = 143
LAND_CEMETERY = 144
LAND_CONSTRUCTION = 145
LAND_SPORT = 146
LAND_BEACH = 147
LAND_OTHER = 149     # any other land-use value, the value kept in ATTR_LANDUSE
BUILDING = 150
BOUNDARY = 160
POI_FUEL = 200
POI_PARKING = 201
POI_FOOD = 202
POI_SHOP = 203
POI_LODGING = 204
POI_HEALTH = 205
POI_MONEY = 206
POI_TRANSPORT = 207
POI_SIGHT = 208
POI_OTHER = 209
PLACE = 210
POI_PUBLIC = 211
NAMED_POINT = 212    # a named node of no other class
# Traffic signs and speed cameras: the objects of the sign and camera indexes.
SIGN_TRAFFIC_SIGNALS = 220
SIGN_STOP = 221
SIGN_GIVE_WAY = 222
SIGN_CROSSING = 223
# Signs the hazard detection knows by acronym; no OSM tag is written as them.
SIGN_SPEED_BUMP = 224
SIGN_HEAVY_VEHICLES = 225
SPEED_CAMERA = 230
# The user's own POIs: one the user made, and a bookmark imported from the
# older bookmark list.
USER_POI = 18888
USER_BOOKMARK = 18000

# Attribute codes and the stored attribute type each is written with.
ATTR_NAME = 1        # type 8: zero-terminated text in the wide pool
ATTR_REF = 2         # type 2: length-prefixed text in the 8-bit pool
ATTR_HEIGHT = 3      # type 3: metres, real pool
ATTR_LEVELS = 4      # type 5: i16
ATTR_MAXSPEED = 5    # type -5: u16, km/h
ATTR_ONEWAY = 6      # type 1: one byte
ATTR_OSM_ID = 7      # type 6: u32, low 32 bits of the OSM id (for tests)
ATTR_LANDUSE = 8     # type 2: the OSM land-use value of a LAND_OTHER area
ATTR_STRNAM = 9      # POI text attribute: the street of its address (addr:street)
ATTR_NUMBER = 10     # POI text attribute: its house number (addr:housenumber)
ATTR_OBJUSG = 11     # POI integer attribute: the object's use (the extract writes none)
# The attributes of the user's own POIs and the dialogs that show them:
# texts (kind 4), the POI type from a value list (kind 1), a rating (a
# 32-bit real, kind 2).
ATTR_LABELS = 12
ATTR_FULNAM = 13
ATTR_POITYP = 14
ATTR_TERNAM = 15
ATTR_REGNAM = 16
ATTR_TWNNAM = 17
ATTR_DSTNAM = 18
ATTR_PHONES = 19
ATTR_FAXNUM = 20
ATTR_WEBPGE = 21
ATTR_EMAILS = 22
ATTR_OPTIME = 23
ATTR_INFORM = 24
ATTR_RATING = 25
ATTR_SCALE_MIN = 132  # type 6: shown only at scales above this
ATTR_SCALE_MAX = 133  # type 6: shown only at scales up to this
# The warning zones of signs and cameras (POI index records only): compass
# bearings in degrees, lengths in metres, the shape byte (1 sector, 2 rectangle).
ATTR_ZONE_DIRECTION1 = 1705
ATTR_ZONE_LENGTH1 = 1706
ATTR_ZONE_DIRECTION2 = 1707
ATTR_ZONE_LENGTH2 = 1708
ATTR_ZONE_SPEED = 1709  # the speed limit in km/h the zone warns of
ATTR_ZONE_SHAPE = 1713
ZONE_ATTRS = (ATTR_ZONE_DIRECTION1, ATTR_ZONE_LENGTH1, ATTR_ZONE_DIRECTION2, ATTR_ZONE_LENGTH2, ATTR_ZONE_SHAPE,
              ATTR_ZONE_SPEED)
CARDINAL = {"N": 0, "NNE": 22, "NE": 45, "ENE": 67, "E": 90, "ESE": 112, "SE": 135, "SSE": 157, "S": 180,
            "SSW": 202, "SW": 225, "WSW": 247, "W": 270, "WNW": 292, "NW": 315, "NNW": 337}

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

# Road classes 0..31: the rows of the map layer's road-class table, drawn
# from the variants of the style object STYLE_LINES. 0 styles the route, 30 a
# straight guide line, and the last row is the default of every other road.
ROAD_CLASS_ROUTE = 0
ROAD_CLASS_MOTORWAY = 1
ROAD_CLASS_TRUNK = 2
ROAD_CLASS_PRIMARY = 3
ROAD_CLASS_SECONDARY = 4
ROAD_CLASS_TERTIARY = 5
ROAD_CLASS_RESIDENTIAL = 6
ROAD_CLASS_SERVICE = 7
ROAD_CLASS_PATH = 8
ROAD_CLASS_GUIDE_LINE = 30
ROAD_CLASS_DEFAULT = 31
ROAD_CLASSES = {
    ROAD_MOTORWAY: ROAD_CLASS_MOTORWAY, ROAD_TRUNK: ROAD_CLASS_TRUNK, ROAD_PRIMARY: ROAD_CLASS_PRIMARY,
    ROAD_SECONDARY: ROAD_CLASS_SECONDARY, ROAD_TERTIARY: ROAD_CLASS_TERTIARY,
    ROAD_RESIDENTIAL: ROAD_CLASS_RESIDENTIAL, ROAD_SERVICE: ROAD_CLASS_SERVICE, ROAD_PATH: ROAD_CLASS_PATH,
}

# Map-element classes 0..31 of the area kinds: the rows of the map layer's
# map-element table, from the variants of the style object STYLE_AREAS.
# Classes below 20 are the textures of walls, patterned areas and lines.
ELEMENT_WATER = 20
ELEMENT_GREEN = 21
ELEMENT_RESIDENTIAL = 22
ELEMENT_INDUSTRIAL = 23
ELEMENT_BUILDING = 24
ELEMENT_FARM = 25
ELEMENT_CEMETERY = 26
ELEMENT_CONSTRUCTION = 27
ELEMENT_SPORT = 28
ELEMENT_BEACH = 29
ELEMENT_LAND_OTHER = 30
ELEMENT_DEFAULT = 31
AREA_ELEMENTS = {
    WATER_AREA: ELEMENT_WATER, LAND_GREEN: ELEMENT_GREEN, LAND_RESIDENTIAL: ELEMENT_RESIDENTIAL,
    LAND_INDUSTRIAL: ELEMENT_INDUSTRIAL, BUILDING: ELEMENT_BUILDING, LAND_FARM: ELEMENT_FARM,
    LAND_CEMETERY: ELEMENT_CEMETERY, LAND_CONSTRUCTION: ELEMENT_CONSTRUCTION, LAND_SPORT: ELEMENT_SPORT,
    LAND_BEACH: ELEMENT_BEACH, LAND_OTHER: ELEMENT_LAND_OTHER,
}

# The style objects of the dictionary ("_LINE_" and "_AREA_"), never in a map.
STYLE_LINES = 250
STYLE_AREAS = 251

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


# The whole-extract classes (write_vxmap.py --whole): every land-use value,
# water, every named node and the POI categories.
LANDUSE_WHOLE = dict(LANDUSE, **{
    "village_green": LAND_GREEN, "flowerbed": LAND_GREEN, "plant_nursery": LAND_GREEN,
    "farmland": LAND_FARM, "farm": LAND_FARM, "farmyard": LAND_FARM, "orchard": LAND_FARM,
    "vineyard": LAND_FARM, "allotments": LAND_FARM, "greenhouse_horticulture": LAND_FARM,
    "cemetery": LAND_CEMETERY,
    "construction": LAND_CONSTRUCTION, "brownfield": LAND_CONSTRUCTION, "greenfield": LAND_CONSTRUCTION,
    "landfill": LAND_CONSTRUCTION, "quarry": LAND_CONSTRUCTION,
    "reservoir": WATER_AREA, "basin": WATER_AREA, "salt_pond": WATER_AREA,
})
NATURAL_AREA = {
    "water": WATER_AREA, "bay": WATER_AREA, "wetland": WATER_AREA,
    "wood": LAND_GREEN, "scrub": LAND_GREEN, "grassland": LAND_GREEN, "heath": LAND_GREEN,
    "beach": LAND_BEACH, "sand": LAND_BEACH, "bare_rock": LAND_BEACH, "scree": LAND_BEACH,
}
LEISURE_AREA = {
    "park": LAND_GREEN, "garden": LAND_GREEN, "common": LAND_GREEN, "nature_reserve": LAND_GREEN,
    "dog_park": LAND_GREEN, "golf_course": LAND_SPORT, "miniature_golf": LAND_SPORT,
    "pitch": LAND_SPORT, "stadium": LAND_SPORT, "sports_centre": LAND_SPORT, "track": LAND_SPORT,
    "playground": LAND_SPORT, "swimming_pool": WATER_AREA, "marina": WATER_AREA,
}
AMENITY_WHOLE = dict(AMENITY, **{
    "ice_cream": POI_FOOD, "biergarten": POI_FOOD, "food_court": POI_FOOD,
    "pharmacy": POI_HEALTH, "hospital": POI_HEALTH, "clinic": POI_HEALTH, "doctors": POI_HEALTH,
    "dentist": POI_HEALTH, "veterinary": POI_HEALTH,
    "bank": POI_MONEY, "atm": POI_MONEY, "bureau_de_change": POI_MONEY,
    "bus_station": POI_TRANSPORT, "taxi": POI_TRANSPORT, "ferry_terminal": POI_TRANSPORT,
    "car_rental": POI_TRANSPORT, "bicycle_rental": POI_TRANSPORT, "car_wash": POI_FUEL,
    "charging_station": POI_FUEL, "parking_entrance": POI_PARKING,
    "police": POI_PUBLIC, "post_office": POI_PUBLIC, "townhall": POI_PUBLIC, "courthouse": POI_PUBLIC,
    "embassy": POI_PUBLIC, "fire_station": POI_PUBLIC, "library": POI_PUBLIC, "school": POI_PUBLIC,
    "kindergarten": POI_PUBLIC, "college": POI_PUBLIC, "university": POI_PUBLIC,
    "place_of_worship": POI_SIGHT, "theatre": POI_SIGHT, "cinema": POI_SIGHT, "fountain": POI_SIGHT,
})
TOURISM_LODGING = {"hotel", "hostel", "guest_house", "motel", "apartment", "camp_site", "chalet"}
HIGHWAY_SIGNS = {"traffic_signals": SIGN_TRAFFIC_SIGNALS, "stop": SIGN_STOP, "give_way": SIGN_GIVE_WAY,
                 "crossing": SIGN_CROSSING}
SIGN_CLASSES = set(HIGHWAY_SIGNS.values())
CAMERA_CLASSES = {SPEED_CAMERA}
HIGHWAY_WHOLE = dict(HIGHWAY, **{"bridleway": ROAD_PATH, "corridor": ROAD_PATH, "raceway": ROAD_SERVICE,
                                 "escape": ROAD_SERVICE, "rest_area": ROAD_SERVICE, "services": ROAD_SERVICE,
                                 "busway": ROAD_SERVICE, "bus_guideway": ROAD_SERVICE})


def classify_way_whole(tags, closed):
    """(class code, is_area) of a way or multipolygon of a whole extract, or None."""
    if tags.get("highway") in HIGHWAY_WHOLE and not (closed and tags.get("area") == "yes"):
        return HIGHWAY_WHOLE[tags["highway"]], False
    if tags.get("railway") in ("rail", "light_rail", "tram", "subway", "narrow_gauge", "funicular"):
        return RAILWAY, False
    if "building" in tags and tags["building"] != "no" and closed:
        return BUILDING, True
    if closed and "landuse" in tags:
        return LANDUSE_WHOLE.get(tags["landuse"], LAND_OTHER), True
    if closed and tags.get("natural") in NATURAL_AREA:
        return NATURAL_AREA[tags["natural"]], True
    if closed and (tags.get("waterway") in ("riverbank", "dock") or "water" in tags):
        return WATER_AREA, True
    if closed and tags.get("leisure") in LEISURE_AREA:
        return LEISURE_AREA[tags["leisure"]], True
    if tags.get("natural") == "coastline":
        return COASTLINE, False
    if "waterway" in tags:
        return RIVER, False
    if tags.get("boundary") == "administrative":
        return BOUNDARY, False
    return None


def classify_node_whole(tags):
    """Class code of a node of a whole extract: a POI by category, a sign, a
    camera, a place; any other named node is a NAMED_POINT. None otherwise."""
    highway = tags.get("highway")
    if highway == "speed_camera" or tags.get("enforcement") == "maxspeed":
        return SPEED_CAMERA
    if highway in HIGHWAY_SIGNS:
        return HIGHWAY_SIGNS[highway]
    if "amenity" in tags:
        return AMENITY_WHOLE.get(tags["amenity"], POI_OTHER)
    if "shop" in tags:
        return POI_SHOP
    if tags.get("tourism") in TOURISM_LODGING:
        return POI_LODGING
    if "tourism" in tags or "historic" in tags:
        return POI_SIGHT
    if highway == "bus_stop" or tags.get("railway") in ("station", "halt", "tram_stop", "subway_entrance") \
            or tags.get("public_transport") == "station":
        return POI_TRANSPORT
    if "place" in tags and "name" in tags:
        return PLACE
    if "craft" in tags or "office" in tags or "leisure" in tags or "healthcare" in tags:
        return POI_OTHER
    if "name" in tags:
        return NAMED_POINT
    return None


# The drawing form of a map (write_vxmap.py --draw-codes): objects coded by
# how the map layer draws them, with their presentation in attributes.
DRAW_SYMBOL = 1651       # a point symbol; its marker list in ATTR_PRESENTATION
DRAW_LINE = 1652         # a line; a road carries its road class
DRAW_AREA = 1653
DRAW_TEXT = 1654
ATTR_UPPER_SCALE = 132   # type 6: hidden at scales up to this
ATTR_LOWER_SCALE = 133   # type 6: hidden at scales above this (the same code as ATTR_SCALE_MAX)
ATTR_LINE_STYLE = 1653   # type 6: 1 draws a line in the border style
ATTR_PRESENTATION = 1655  # type 8: marker list, area pattern list or line description
ATTR_LINE_OFFSET = 1659
ATTR_LINE_WIDTH = 1660
ATTR_AREA_HEIGHT = 1661  # type 6: metres; of a text object its size in points
ATTR_TEXT_SIZE = 1661
ATTR_TEXT = 1668         # type 8: the text of a text object
ATTR_COLOUR = 16560      # type 6: 0x00BBGGRR
ATTR_ROAD_CLASS = 17508  # type 6: the row of the road-class table
ATTR_BUILDING_LEVELS = 17516  # type 6: the layer counts 3 m a level
ATTR_WALL_COLOUR = 17517
ATTR_HOUSE = 17522       # type 2: a one-letter text marks a house whose walls take textures
