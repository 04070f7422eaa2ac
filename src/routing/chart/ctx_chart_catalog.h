// The chart context over the map catalog: jCtxChartUsingALBase answers from
// the catalog and the road-graph cell; jCtxChartUsingAL reaches the catalog
// through the road-graph cache and loads its cell on first need with its
// memory accounted there; jCtxChartUsingALMapCtlg loads and owns its cell
// at once. Routing.
#pragma once

#include <cstdint>

#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/chart/road_graph_holder.h"

class VxRoadGraphCache;

class jCtxChartUsingALBase : public jCtxChartBase {
 public:
  static constexpr VX_MAP_PROPERTY kMainGraph = 42;
  static constexpr VX_MAP_PROPERTY kYardGraph = 85;

  bool UploadToMemory() override;
  void FixInMemory(bool) override {}
  void LoadUpdates() override {}
  void applyJams() override {}
  bool MakeIdentityData(jRgNdxIdentityData& out) override;
  unsigned MapIndex() override { return m_map; }
  bool GraphLevel() override { return m_property == kYardGraph; }
  bool FilePath(vxchar* out) override;
  bool IsGeneral() override { return m_general; }
  unsigned getEdgeNum() override;
  const jXY* getEdgeXY(unsigned edge, unsigned& count, jXY* frameMin, jXY* frameMax, short** heights) override;
  void freeEdgeXY(unsigned, const jXY*) override {}
  bool getEdgeFrame(unsigned edge, jXY& frameMin, jXY& frameMax) override;
  double getScale() override;
  double getRelate() override;
  bool getGeoBorder(double& lat1, double& lon1, double& lat2, double& lon2) override;
  bool geo2map(double lat, double lon, cDblPoint* out) override;
  bool map2geo(double x, double y, jFL* out) override;
  unsigned getAttrs(unsigned object, unsigned count, const uint16_t* codes, VX_ATTRIBUTE* out) override;
  bool isLeftTraffic() override { return m_leftTraffic; }
  VxIo::CBinStream* GetFile(VX_MAP_PROPERTY property, bool optional) override;
  double MetersInMapUnit() override;
  vx_wstring StreetName(unsigned edge) override;

 protected:
  jCtxChartUsingALBase(uint32_t map, VX_MAP_PROPERTY property) : m_map(map), m_property(property) {}
  // False when the map is switched off or has no path.
  bool init(VxMapCatalog* catalog);
  VX_MAP_PROPERTY property() const { return m_property; }
  // The enumerator once held (it lives as long as the chart): the per-edge
  // calls skip the virtual lookup.
  VxEnumDataCell* cell() { return m_held ? m_held : (m_held = CellEnum()); }

 private:
  // The map's integer property, 0 unless it is one; the map is opened first.
  uint32_t intProperty(VX_MAP_PROPERTY p);

  uint32_t m_map;
  VX_MAP_PROPERTY m_property;
  vxchar m_path[kPathSize] = {0};
  bool m_leftTraffic = false;
  bool m_general = false;
  VxEnumDataCell* m_held = nullptr;
};

class jCtxChartUsingAL : public jCtxChartUsingALBase {
 public:
  // Null when the map is switched off or has no path.
  static jCtxChartUsingAL* Create(VxRoadGraphCache& cache, uint32_t map, VX_MAP_PROPERTY property);

  VxMapCatalog* MapCatalog() override;
  VxEnumDataCell* CellEnum() override;
  VxEnumDataCell* CellEnumAsIs() override { return m_cell.get(); }

 private:
  jCtxChartUsingAL(VxRoadGraphCache& cache, uint32_t map, VX_MAP_PROPERTY property);

  VxRoadGraphCache& m_cache;
  TRoadGraphCachePtrHolder<VxEnumDataCell> m_cell;
};

class jCtxChartUsingALMapCtlg : public jCtxChartUsingALBase {
 public:
  static jCtxChartUsingALMapCtlg* Create(VxMapCatalog& catalog, uint32_t map, VX_MAP_PROPERTY property);
  ~jCtxChartUsingALMapCtlg() override;

  VxMapCatalog* MapCatalog() override { return &m_catalog; }
  VxEnumDataCell* CellEnum() override { return m_cell; }
  VxEnumDataCell* CellEnumAsIs() override { return m_cell; }

 private:
  jCtxChartUsingALMapCtlg(VxMapCatalog& catalog, uint32_t map, VX_MAP_PROPERTY property)
      : jCtxChartUsingALBase(map, property), m_catalog(catalog) {}

  VxMapCatalog& m_catalog;
  VxEnumDataCell* m_cell = nullptr;
};
