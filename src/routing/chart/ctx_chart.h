// jCtxChartBase: one map's road-graph data as the routing core sees it (the
// road-graph cell, its projection, the map's index files, identity and
// street names); jCcPnts, an edge's points fetched from a chart and handed
// back; and the turn length of a map. Routing.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "mapdata/map_file/cells_collection.h"
#include "resources/object_attribute.h"
#include "routing/chart/ndx_identity.h"

class VxMapCatalog;
class VxEnumDataCell;

class jCtxChartBase : public VxOwnNewDelete {
 public:
  static constexpr unsigned kPathSize = 257;      // 256 wide characters and the terminator
  static constexpr unsigned kStreetNameMax = 256;

  virtual ~jCtxChartBase() = default;
  virtual bool UploadToMemory() = 0;
  virtual void FixInMemory(bool fix) = 0;
  virtual void LoadUpdates() = 0;
  virtual void applyJams() = 0;
  virtual bool MakeIdentityData(jRgNdxIdentityData& out) = 0;
  virtual unsigned MapIndex() = 0;
  // True for the yard graph.
  virtual bool GraphLevel() = 0;
  virtual VxMapCatalog* MapCatalog() = 0;
  // Loaded on first need; null when the cell cannot be had.
  virtual VxEnumDataCell* CellEnum() = 0;
  virtual VxEnumDataCell* CellEnumAsIs() = 0;
  // out holds kPathSize units.
  virtual bool FilePath(vxchar* out) = 0;
  virtual bool IsGeneral() = 0;
  virtual unsigned getEdgeNum() = 0;
  // The cell's own points (not a copy), valid until freeEdgeXY; null for
  // edge 0, an edge beyond the cell or a failed read.
  virtual const jXY* getEdgeXY(unsigned edge, unsigned& count, jXY* frameMin, jXY* frameMax, short** heights) = 0;
  virtual void freeEdgeXY(unsigned edge, const jXY* points) = 0;
  virtual double getScale() = 0;
  virtual double getRelate() = 0;
  // Latitude and longitude (radians) of the cell's first corner, then of its second.
  virtual bool getGeoBorder(double& lat1, double& lon1, double& lat2, double& lon2) = 0;
  virtual bool geo2map(double lat, double lon, cDblPoint* out) = 0;
  virtual bool map2geo(double x, double y, jFL* out) = 0;
  // One forward pass over the object's attributes: codes are found only
  // when asked in the order the object stores them (callers rely on it).
  virtual unsigned getAttrs(unsigned object, unsigned count, const uint16_t* codes, VX_ATTRIBUTE* out) = 0;
  virtual bool isLeftTraffic() = 0;
  // The resource rewound, owned by the caller; null when absent.
  virtual VxIo::CBinStream* GetFile(VX_MAP_PROPERTY property, bool optional) = 0;
  virtual double MetersInMapUnit() = 0;
  // Empty on yards and for edges without a name.
  virtual vx_wstring StreetName(unsigned edge) = 0;
  // The frame getEdgeXY would hand out with the edge's points, without
  // fetching them: a search that refuses most edges by their frame. False
  // when the chart cannot tell it so cheaply (then ask getEdgeXY).
  virtual bool getEdgeFrame(unsigned, jXY&, jXY&) { return false; }
};

// One edge's points, handed back to the chart when it goes.
class jCcPnts {
 public:
  // With `withHeights`, also the per-point heights where the cell has them.
  jCcPnts(jCtxChartBase& chart, unsigned edge, bool withHeights = false);
  ~jCcPnts();
  jCcPnts(const jCcPnts&) = delete;
  jCcPnts& operator=(const jCcPnts&) = delete;

  unsigned count() const { return m_count; }
  const jXY* points() const { return m_points; }
  const jXY& operator[](unsigned i) const { return m_points[i]; }
  // Null when not asked for or the cell has none.
  const short* heights() const { return m_heights; }

 private:
  jCtxChartBase& m_chart;
  unsigned m_edge;
  unsigned m_count = 0;
  short* m_heights = nullptr;
  const jXY* m_points;
};

// The map length of 30 metres: 0.1 degree of latitude north of the cell's
// centre in map units, x 5 / 1852, rounded.
uint32_t RgNdxTurnlengthFromChart(jCtxChartBase& chart);
