// The enumerators of single data cells for code outside the frame
// enumeration: VxCellContentEnum over a cell of the map's loaded-cells set,
// found by a map property or name, and VxEnumDataCell, which loads and owns
// its cell. Each is a projection set to its cell's own map projection. Map data.
#pragma once

#include <cstdint>

#include "mapdata/enumerators/cell_object.h"
#include "mapdata/map_file/cells_collection.h"
#include "projection/map_projection.h"

class VxMapCatalog;
struct VxCatalogLink;

// What both enumerators share; every operation gives 0 while no cell is held.
class VxCellEnumCore : public VxProjection, public VxOwnNewDelete {
 public:
  uint32_t GetObjectsNumber();
  uint32_t GetEdgesNumber();
  int GetObjectByIndex(uint32_t i, CCellObject* out);
  // From i + 1 on to the next valid object; start at 0 for object 1.
  int GetNextAllObjects(uint32_t* i, CCellObject* out);
  int SetEnumUnitsFrame(const cFrame* frame, uint32_t scale);
  int GetNextObject(CCellObject* out);
  int GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points, short** heights);
  int GetObjEdgeSize(uint32_t edge, uint32_t* size);
  int GetCellProjInfo(double* unitsPerMillimetre, double* scale, tagPOINT* lowerLeft, tagPOINT* upperRight);
  int GetCellMetricInfo(VX_CELL_METRIC_INFO* out);
  VxDataCell* GetCell() { return cell(); }

 protected:
  VxCellEnumCore();
  ~VxCellEnumCore() = default;
  void fill(uint32_t i, CCellObject* out);
  // The cell, or null once its owner let it go while it was held (a forced
  // unload of its map): the enumerator then answers as one without a cell.
  VxDataCell* cell();
  // Takes the cell's header when it differs from the copy and sets the map
  // projection from it.
  void takeHeader(bool always);
  void applyCellProjection();
  int unitsFrameFromScreen(cFrame* screen, uint32_t scale);

  VxDataCell* m_cell = nullptr;
  cMemStruct m_attrs;
  VX_CELL_METRIC_INFO m_metric;
};

// Holds its cell (its use count) while bound, so unloading the map never
// frees the cell under it.
class VxCellContentEnum : public VxCellEnumCore {
 public:
  VxCellContentEnum();
  ~VxCellContentEnum();
  VxCellContentEnum(const VxCellContentEnum&) = delete;
  VxCellContentEnum& operator=(const VxCellContentEnum&) = delete;

  int InitByResourceName(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property);
  int InitByCellName(VxCellsCollection* collection, const char* name);
  int Activate(VxProjection* proj);
  // Only after Activate with a projection.
  int SetEnumScreenFrame(cFrame* screen, uint32_t scale);
  // The cell stays in the loaded-cells set.
  void ResetEnum();
  // The map's index in the catalog, 0xFFFFFFFF when none.
  uint32_t GetMap() const { return m_map; }

 private:
  void CleanMembers();
  void bind(VxDataCell* cell);
  // The map's index now: an atlas made anew since binding may have moved it.
  uint32_t currentMap(const VxCatalogLink* link) const;

  VxMapCatalog* m_catalog = nullptr;
  uint32_t m_map = 0xFFFFFFFF;
  uint32_t m_uniqueId = 0xFFFFFFFF;
  VX_MAP_PROPERTY m_property = 0xFFFFFFFF;
  VxProjection* m_proj = nullptr;
};

class VxEnumDataCell : public VxCellEnumCore {
 public:
  VxEnumDataCell();
  ~VxEnumDataCell();

  static VxEnumDataCell* Create(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property);
  static void Destroy(VxEnumDataCell* e) { delete e; }
  int Load(VxMapCatalog* catalog, uint32_t map, VX_MAP_PROPERTY property);
  // The same from the map's collection itself.
  int Load(VxCellsCollection* collection, VX_MAP_PROPERTY property);
  void SetScreenProj(VxProjection* proj);
  int SetEnumScreenFrame(cFrame* screen, uint32_t scale) { return unitsFrameFromScreen(screen, scale); }
  void ResetEnum() { m_attrs.erase(); }

 private:
  void dropCell();
  VX_MAP_PROPERTY m_property = 0xFFFFFFFF;
};
