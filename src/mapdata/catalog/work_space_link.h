// What the map catalog asks of the work space, which sits above map data in
// the map view: the resource catalog, the memory the work space measured at
// start and its log folder, as a table the work space registers. Without
// one (or without a work space) the catalog has no resources, an unmeasured
// memory and no log folder. Map data.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

class VxWorkSpace;
class VxResources;

struct VxCatalogWorkSpace {
  VxResources* (*GetResources)(VxWorkSpace* ws);
  // The first of the two figures measured at start, in bytes; 0 when none.
  uint32_t (*GetAvailableMemoryOnStart)(VxWorkSpace* ws);
  const vxchar* (*GetLogFolder)(VxWorkSpace* ws);
};

void VxSetCatalogWorkSpace(const VxCatalogWorkSpace* link);
const VxCatalogWorkSpace* VxGetCatalogWorkSpace();
