// The map data's answer to the platform's map-information query: a map
// file's name, unique id, version and subversion read from its properties.
// Map data layer.
#pragma once

#include "foundation/vx_types.h"

// As the platform's MccFtGetChartInfo: 1 with the properties the map has
// written (name: 255 units and a terminator); 0 when the file does not open
// as a map.
int VxReadMapChartInfo(const vxchar* path, vxchar* name, vxulong& id, vxulong& version, vxulong& subversion);

// 1 when the ".vxmap" file opens and every cell it lists (resources among them) lies
// within its bytes: a file cut short or with altered tables gives 0.
int VxMapFileIsWhole(const vxchar* path);

// Registers it as the platform's hook.
void VxRegisterMapChartInfo();
