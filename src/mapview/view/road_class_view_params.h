// VxRoadClassViewParams: the map view's read-only view of the map layer's
// road-class table (count and first row), and the road width in pixels it
// gives for a class. Map view layer.
#pragma once

#include "resources/presentation.h"

struct VX_VIEW_SETTINGS;
class VxProjection;

struct VxRoadClassViewParams {
  // Width units of a class the table does not hold.
  static constexpr double kDefaultWidth = 60.0;

  unsigned count = 0;
  VX_LINE_DRAW_PARAMS* rows = nullptr;

  int GetRoadWidth(unsigned roadClass, VX_VIEW_SETTINGS* settings, VxProjection* projection) const;
};
