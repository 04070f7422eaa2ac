// One car position as the track matcher takes it (CRtaInData) and as its
// history keeps it (c_point_info), and one timed passage of an edge or jam
// answer it queues for the traffic reports (CRtaResData). Guidance layer.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_point.h"

struct CRtaInData {
  cDblPoint pt{0, 0};  // map units, from geo
  cGeoPoint geo{DBL_MAX, DBL_MAX};
  cDblPoint pt2{0, 0};  // map units, from geo2
  cGeoPoint geo2{DBL_MAX, DBL_MAX};
  double course = -1e10;  // degrees
  double speed = -1e10;   // km/h
  double hdop10 = 0;      // dilution of precision times ten
  uint8_t stop = 0;
  uint32_t count = 0;
  uint32_t tick = 0;

  bool course_valid() const { return course >= -1080 && course <= 1080 && course != DBL_MAX; }
  bool speed_known() const { return speed >= 0 && speed != DBL_MAX; }
  // Unknown counts as standing.
  double speed_or_zero() const { return speed_known() ? speed : 0; }
};

// A history entry: a position with its map points filled.
struct c_point_info : CRtaInData {
  c_point_info() = default;
  explicit c_point_info(const CRtaInData& in) : CRtaInData(in) {}
};

// A timed stretch of one edge; start, end and both percents 0 make it the
// driver's confirmation of a jam on the edge.
struct CRtaResData {
  uint32_t reserved = 0;
  int32_t edge = 0;  // signed
  uint32_t value = 0;
  uint32_t start = 0;  // ticks
  uint32_t end = 0;
  uint8_t start_percent = 0;  // along the edge
  uint8_t end_percent = 0;

  bool is_jam_answer() const { return start == 0 && end == 0 && start_percent == 0 && end_percent == 0; }
};
