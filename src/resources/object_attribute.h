// VX_ATTRIBUTE: one attribute of a map object or POI (its code and typed
// value), and the value kinds the cells produce. Resources layer, the
// lowest that reads attributes: presentation variants take them, and map
// data, search and the views above hand them round.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"
#include "foundation/xml/xml_document.h"

// Attribute value kinds produced by the cells (VX_VARIANT::type).
enum : vxulong {
  VX_ATTR_INT = 1,      // v.l
  VX_ATTR_RAW4 = 2,     // four raw bytes (a float) in v.l
  VX_ATTR_REAL = 3,     // v.d
  VX_ATTR_TEXT = 4,     // v.s: zero-terminated 16-bit text
  VX_ATTR_COUNTED = 6,  // v.s: 16-bit text whose first unit is its length
};

// The POI attributes of a sign's or camera's warning zone: compass bearings
// in degrees, lengths in metres, the speed limit in km/h, the shape (1
// sector, 2 rectangle).
enum : uint16_t {
  VX_ATTR_ZONE_DIRECTION1 = 1705,
  VX_ATTR_ZONE_LENGTH1 = 1706,
  VX_ATTR_ZONE_DIRECTION2 = 1707,
  VX_ATTR_ZONE_LENGTH2 = 1708,
  VX_ATTR_ZONE_SPEED = 1709,
  VX_ATTR_ZONE_SHAPE = 1713,
};

struct VX_ATTRIBUTE {
  uint16_t code;
  VX_VARIANT value;
};
