// The routing core's view of the loaded maps: jRouMapCatalog (which maps
// exist, which holds a point or points, one info object per map) and
// jRouMapInfo (a map's identity, frame, coverage and route graphs), with the
// adapters over the map catalog and the walks from a chart context, a route
// graph or a map info down to the map's data-cell enumerator. Routing.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/catalog/catalog_coverage.h"
#include "routing/chart/ndx_identity.h"
#include "routing/snapping/edge_grid.h"

class VxMapCatalog;
class VxEnumDataCell;
class jCtxChartBase;
class jRouterGraph;

// One map as the routing core copies it around.
struct jRcMapInfo {
  // The extra word holds the map's number of router edges.
  jRgNdxIdentityData identity;
  double mainScale = 0;
  cGeoFrame geoFrame{DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  uint32_t mapIndex = 0xFFFFFFFF;
  // Zero from the catalog; the route maker keeps the yard graph's edge
  // count in the last one, the other two are spare.
  uint32_t spare[3] = {0, 0, 0};
};

class jRouMapInfo : public VxOwnNewDelete {
 public:
  virtual ~jRouMapInfo() = default;
  virtual jRcMapInfo MapInfo() const = 0;
  virtual void SetMapInfo(const jRcMapInfo& info) = 0;
  virtual cGeoFrame GetGeoFrame() const = 0;
  virtual bool IsGeoPointInside(const cGeoPoint& p) const = 0;
  // 2 for every frame: the frame is not examined.
  virtual int IsGeoFrameInside(const cGeoFrame& frame) const = 0;
  virtual void FixInMemory(unsigned what, bool fix) = 0;
  // Level 0 the main graph, any other the yard graph; with create 0 only a
  // graph already in the road-graph cache.
  virtual jRouterGraph* RouterGraph(unsigned level, int create) = 0;

  // The road edges by place of this map's graph behind `chart` (main or
  // yard), made on first need and kept for every edge cache over it; null
  // when it cannot be had.
  vx_shared_ptr<jRouEdgeGrid> EdgeGrid(jCtxChartBase& chart);

 private:
  vx_shared_ptr<jRouEdgeGrid> m_edgeGrids[2];
};

// Map indexes are signed; -1 is no map.
class jRouMapCatalog : public VxOwnNewDelete {
 public:
  virtual ~jRouMapCatalog() = default;
  virtual int GetMapsNumber() = 0;
  virtual int GetMapIndexByGeoPoint(const cGeoPoint& p) = 0;
  virtual int GetMapIndexByGeoPointPair(const cGeoPoint& a, const cGeoPoint& b) = 0;
  virtual int GetMapIndexByGeoPointsArray(unsigned n, const cGeoPoint* points) = 0;
  // The required point may be null.
  virtual int GetBestMapIndexByGeoPointsArray(const cGeoPoint* required, unsigned n, const cGeoPoint* points) = 0;
  // Owned by the catalog; null for 0xFFFFFFFF (silently), past the slots
  // ("VIn") and for a switched-off map.
  virtual jRouMapInfo* GetMapInfo(unsigned index) = 0;

  // The identities of the maps that give an info, in catalog order: what
  // stored routes are compared with to tell whether they still fit.
  vx_vector<jRgNdxIdentityData> IdentityDataVec();
};

class jRouMapInfoAL : public jRouMapInfo {
 public:
  // The record is read once, here.
  jRouMapInfoAL(VxMapCatalog* catalog, unsigned map);

  jRcMapInfo MapInfo() const override { return m_info; }
  void SetMapInfo(const jRcMapInfo& info) override { m_info = info; }
  cGeoFrame GetGeoFrame() const override { return m_info.geoFrame; }
  bool IsGeoPointInside(const cGeoPoint& p) const override;
  int IsGeoFrameInside(const cGeoFrame&) const override { return 2; }
  void FixInMemory(unsigned, bool) override {}
  jRouterGraph* RouterGraph(unsigned level, int create) override;

 private:
  VxMapCatalog* m_catalog;
  mutable VxMapCoverage m_coverage;
  jRcMapInfo m_info;
};

class jRouMapCatalogAL : public jRouMapCatalog {
 public:
  explicit jRouMapCatalogAL(VxMapCatalog* catalog);
  ~jRouMapCatalogAL() override;
  jRouMapCatalogAL(const jRouMapCatalogAL&) = delete;
  jRouMapCatalogAL& operator=(const jRouMapCatalogAL&) = delete;

  int GetMapsNumber() override;
  int GetMapIndexByGeoPoint(const cGeoPoint& p) override;
  int GetMapIndexByGeoPointPair(const cGeoPoint& a, const cGeoPoint& b) override;
  int GetMapIndexByGeoPointsArray(unsigned n, const cGeoPoint* points) override;
  int GetBestMapIndexByGeoPointsArray(const cGeoPoint* required, unsigned n, const cGeoPoint* points) override;
  jRouMapInfo* GetMapInfo(unsigned index) override;

  // The set of maps changed: every info handed out is gone and the slots
  // follow the catalog's new number of maps.
  void OnChangeMapCatalog();
  // The catalog the views read, for its coverage questions.
  VxMapCatalog* MapCatalog() const { return m_catalog; }

 private:
  void dropSlots();

  VxMapCatalog* m_catalog;
  VxMapCoverage m_coverage;
  vx_vector<jRouMapInfoAL*> m_slots;
};

// Each gives null for a null argument; the last one builds the graph when
// it is not cached.
VxEnumDataCell* GetCellContentEnumByRouChart(jCtxChartBase* chart);
VxEnumDataCell* GetCellContentEnumByRouterGraph(jRouterGraph* graph);
VxEnumDataCell* GetCellContentEnumByRouMapInfo(jRouMapInfo* info, unsigned level);
