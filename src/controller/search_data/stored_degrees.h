// Points of the settings file: radians in memory, whole millionths of a
// degree in "settings.ini" (two integer keys, key_lat and key_lon).
// Controller layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

class TSettingsRegistry;

GEO_POINT VxRadiansToDegrees(const jFL& point);
jFL VxDegreesToRadians(const GEO_POINT& point);
// The degrees × 1,000,000 truncated toward zero; a product that is a whole
// number but for the rounding of the radian conversion counts as that
// number, so a point read back is written again as the same integers.
int VxWriteStoredPoint(TSettingsRegistry& registry, const vxchar* key, const GEO_POINT& degrees);
