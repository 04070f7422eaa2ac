// Integer frames: cFrame (32-bit minimum and maximum corners) and cFrame64,
// its unwrapped 64-bit form for geographic frames across the 180-degree
// meridian. Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"

struct cFrame64;
struct cPoint;

// Rectangle as minimum corner (x1, y1) then maximum corner (x2, y2).
struct cFrame {
  vxlong x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  cFrame() = default;
  cFrame(vxlong ax1, vxlong ay1, vxlong ax2, vxlong ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}
  // The low 32 bits of each coordinate.
  explicit cFrame(const cFrame64* f);
  cFrame& operator=(const cFrame64& f);
  // A square of halfSize metres around c in geographic units, its width
  // corrected by cosLat (DBL_MAX: computed from c's latitude).
  cFrame(const cPoint* c, double halfSize, double cosLat);

  bool operator==(const cFrame& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  bool operator!=(const cFrame& o) const { return !(*this == o); }

  // Whether the closed ring pts (first point repeated, n counting it)
  // touches the frame; non-zero also when the frame lies inside it.
  int IsIntersected(const tagPOINT* pts, unsigned n) const;
  // Whether the triangle lies wholly to one side of the frame: all three
  // left of x1, above y1, right of x2 or below y2 (strictly).
  bool isTriangleOutsideFlt(const FLT_POINT* t) const { return TriangleOutside(t); }
  bool isTriangleOutsideLng(const tagPOINT* t) const { return TriangleOutside(t); }

 private:
  template <class Pt>
  bool TriangleOutside(const Pt* t) const {
    return (t[0].x < x1 && t[1].x < x1 && t[2].x < x1) || (t[0].y < y1 && t[1].y < y1 && t[2].y < y1) ||
           (t[0].x > x2 && t[1].x > x2 && t[2].x > x2) || (t[0].y > y2 && t[1].y > y2 && t[2].y > y2);
  }
};

// The same four coordinates in 64 bits; built from a cFrame with y ordered
// and x unwrapped by 2^32 where the frame crosses the meridian.
struct cFrame64 {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  cFrame64() = default;
  explicit cFrame64(const cFrame& f);
  explicit cFrame64(const cFrame* f) : cFrame64(*f) {}

  // Strict overlap on both axes.
  bool IsOverlapped(const cFrame64& o) const {
    return x1 < o.x2 && x2 > o.x1 && y1 < o.y2 && y2 > o.y1;
  }
};
