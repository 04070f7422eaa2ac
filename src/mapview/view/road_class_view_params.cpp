/*
 * Turns a road class's width units into whole pixels, taking the larger of the scaled width and
 * the projected metre width when OpenGL draws in perspective.
 */
#include "mapview/view/road_class_view_params.h"

#include <algorithm>

#include "device/scene3d/view_settings.h"
#include "projection/map_projection.h"

int VxRoadClassViewParams::GetRoadWidth(unsigned roadClass, VX_VIEW_SETTINGS* settings,
                                        VxProjection* projection) const {
  // An unknown class has zero units, so its metre width is computed from 0 and the default
  // applies.
  const bool known = roadClass < count;
  const double units = known ? rows[roadClass].width : 0.0;
  double width = known ? units * settings->roadPixelUnit * settings->roadWidthFactor : kDefaultWidth;
  if (settings->openGlDrawing && settings->perspective4)
    width = std::max(width * settings->oglRoadWidthCoeff,
                     projection->MetersToScreen(settings->oglRoadMetreCoeff * units));
  // Cut to an unsigned pixel count; out-of-range doubles are not cast as they are.
  if (!(width > 0.0)) return 0;
  return static_cast<int>(static_cast<unsigned>(std::min(width, 4294967295.0)));
}
