// cFilter: in-place thinning of screen polylines by Manhattan distance, with
// tolerances per band of the screen's y axis so that the far part of a
// tilted view is thinned harder. Foundation layer.
#pragma once

#include "foundation/geometry/geo_types.h"

class cFilter {
 public:
  static constexpr int kZones = 8;
  static constexpr int kNoZone = 0x7FFFFFFF;

  cFilter() : cFilter(2.0f, 8.0f) {}
  cFilter(float minTol, float maxTol);

  // table[0] holds the minimum and table[1] the maximum tolerance per zone.
  void SetZoneFilter(float start, float scale, float (*table)[8]);
  // Moves the zone down to the one of y, never up, within 0..7.
  void calcIndTable(float y);

  // Each pass thins in place, keeping the first and the last point, and
  // returns the new count; heights z move with their points.
  unsigned filterFltXY(FLT_POINT* pts, unsigned n);
  unsigned filterFltXYZ(FLT_POINT* pts, short* z, unsigned n);
  unsigned filterFltXYZone(FLT_POINT* pts, unsigned n);
  unsigned filterFltXYZZone(FLT_POINT* pts, short* z, unsigned n);
  unsigned filterXYZoneAcc(tagPOINT* pts, unsigned n);

  int zone = kNoZone;
  float zoneStart = 0;
  float zoneScale = 0;
  float minTol[kZones];
  float maxTol[kZones];

 private:
  struct Rule;
  template <typename Point>
  unsigned thin(Point* pts, short* z, unsigned n, const Rule& rule);
};
