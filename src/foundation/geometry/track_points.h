// The points and segments of a recorded GPS track, kept low so that both the
// track recorder of the map view and the device's track layer use them.
// Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

struct CTP_TrackPoint {
  double latitude;   // degrees
  double longitude;  // degrees
  int32_t altitude;  // metres; -1000: no altitude
};

struct CTP_TrackSeg {
  vx_vector<CTP_TrackPoint> points;
  VXString startName;
  VXString endName;
};
