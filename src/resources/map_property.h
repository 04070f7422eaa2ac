// VX_MAP_PROPERTY: the numbers of a map's property words, which name its
// resources too (the search indexes, the road graphs, the pictures). Held
// here so that every layer reading a map's parts can name them. Resources.
#pragma once

// Property word numbers (0xFFFFFFFF in a word means absent).
typedef unsigned VX_MAP_PROPERTY;
enum : unsigned {
  VX_PROP_HANDLE = 0, VX_PROP_FORMAT = 1, VX_PROP_UNIQUE_ID = 2, VX_PROP_TITLE = 3, VX_PROP_LOCAL_TITLE = 4,
  VX_PROP_SCALE = 5, VX_PROP_MAX_SCALE = 6, VX_PROP_MAIN_SCALE = 7, VX_PROP_BOTTOM = 8, VX_PROP_LEFT = 9,
  VX_PROP_TOP = 10, VX_PROP_RIGHT = 11, VX_PROP_OVERVIEW_LAT = 12, VX_PROP_OVERVIEW_LON = 13,
  VX_PROP_CODE_PAGE = 17, VX_PROP_VERSION = 18, VX_PROP_SUBVERSION = 19, VX_PROP_ROUTER_PRIORITY = 23,
  VX_PROP_FONTS = 24, VX_PROP_FONT = 25, VX_PROP_STARS = 26, VX_PROP_STAR = 27, VX_PROP_ROAD_CLASSIFIED = 28,
  VX_PROP_ENCIPHERED = 34, VX_PROP_INF_ROUTER = 42, VX_PROP_INF_ROUTER_CELL = 43, VX_PROP_ROUTE_INDEX = 44,
  VX_PROP_MAP_TOWNS = 64, VX_PROP_REGION_MAP = 83, VX_PROP_GLOBAL_MAP = 84, VX_PROP_MAP_KEY = 91,
  VX_PROP_WORDS = 95
};
