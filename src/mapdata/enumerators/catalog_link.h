// What the cell enumerators and the road-graph cache ask of the map catalog,
// as a table the catalog registers: the catalog is built beside them and
// fills this in; tests register a catalog of their own. Map data.
#pragma once

#include <cstdint>

class VxMapCatalog;
class VxCellsCollection;

struct VxCatalogLink {
  uint32_t (*GetMapsNumber)(VxMapCatalog* catalog);
  // The open collection of a switched-on map, else null.
  VxCellsCollection* (*GetCellCollection)(VxMapCatalog* catalog, uint32_t map);
  int (*UpLoadMap)(VxMapCatalog* catalog, uint32_t map);
  int (*IsFixed)(VxMapCatalog* catalog, uint32_t map);
  int (*IsUpLoaded)(VxMapCatalog* catalog, uint32_t map);
  // The map record's flags; 0 for a bad index.
  uint32_t (*GetMapFlags)(VxMapCatalog* catalog, uint32_t map);
  // The map's unique id, 0xFFFFFFFF for a bad index; may be null, and then
  // a map is known by its index alone.
  uint32_t (*GetUniqueId)(VxMapCatalog* catalog, uint32_t map);
};

// Null (the state before any registration) makes every catalog query answer
// "no map".
void VxSetCatalogLink(const VxCatalogLink* link);
const VxCatalogLink* VxGetCatalogLink();
