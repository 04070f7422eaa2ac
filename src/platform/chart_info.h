// The map-information query that map discovery asks of the map data, behind
// a hook the map-data layer registers at start-up (tests register fakes).
// Platform layer.
#pragma once

#include "foundation/vx_types.h"

// 1 with the map's name (at most 255 characters into 256 units), identifier
// (0xFFFFFFFF when it has none), version and subversion; 0 when the file is
// not a readable map, the outputs then unchanged.
typedef int (*VxChartInfoHook)(const vxchar* path, vxchar* name, vxulong& identifier,
                               vxulong& version, vxulong& subversion);

// Null restores the default, which reads no map and returns 0.
void vx_set_chart_info_hook(VxChartInfoHook hook);

int MccFtGetChartInfo(const vxchar* path, vxchar* name, vxulong& identifier, vxulong& version,
                      vxulong& subversion);
