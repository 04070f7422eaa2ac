// The rectangle and point of the widget toolkit: the foundation's integer
// records under the names the toolkit uses. GUI layer.
#pragma once

#include "foundation/geometry/geo_types.h"

typedef tagRECT vxRect;
typedef tagPOINT vxPoint;
