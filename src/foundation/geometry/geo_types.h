// Plain point and rectangle records shared by the geometry, the map data and
// the drawing code: integer, float and double points, rectangles, sizes and
// geographic points, with their three-coordinate forms. Foundation layer;
// every integer field is 32 bits wide.
#pragma once

#include "foundation/vx_types.h"

// Integer point in screen pixels, map units or geographic units.
struct tagPOINT {
  vxlong x;
  vxlong y;
};

// Integer rectangle; edges as the caller's axis convention says.
struct tagRECT {
  vxlong left;
  vxlong top;
  vxlong right;
  vxlong bottom;
};

// Integer size, across x and across y.
struct tagSIZE {
  vxlong cx;
  vxlong cy;
};

// Integer point with a third coordinate (a height or a camera depth).
struct _tag_POINT3 {
  vxlong x;
  vxlong y;
  vxlong z;
};

// Double point in map or screen units.
struct DBL_POINT {
  double x;
  double y;
};

// Double point with a third coordinate: camera space of the tilted view.
struct DBL_POINT3 {
  double x;
  double y;
  double z;
};

// Float point in map or screen units.
struct FLT_POINT {
  float x;
  float y;
};

// Two scale factors, across x and across y.
struct DBL_SIZE {
  double cx;
  double cy;
};

// Point in 32-bit map units.
struct jXY {
  vxlong x;
  vxlong y;
};

// Latitude then longitude in radians.
struct jFL {
  double lat;
  double lon;
};

// Latitude then longitude in degrees.
struct GEO_POINT {
  double lat;
  double lon;
};
