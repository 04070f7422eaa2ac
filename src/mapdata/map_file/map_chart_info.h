// The map data's answer to the platform's map-information query: a map
// file's name, unique id, version and subversion read from its properties.
// Map data layer.
#pragma once

#include "foundation/vx_types.h"

// As the platform's MccFtGetChartInfo: 1 with the properties the map has
// written (name: 255 units and a terminator); 0 when the file does not open
// as a map.
int VxReadMapChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version, vxulong& subversion);

// Registers it as the platform's hook.
void VxRegisterMapChartInfo();
