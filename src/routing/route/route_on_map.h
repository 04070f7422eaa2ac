// jRcOnMap, a route piece on one map (geometry in map units with heights,
// edges with their search records, street names, totals, frames, map and
// level, the cell's metric record and its unit converter, the two end
// points), jRcSegmentCont (the pieces of a route in order) and the binary
// form of pieces and lists. Routing.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/units.h"
#include "foundation/text/wide_string.h"
#include "mapdata/cells/data_cell.h"
// The route summary jRcPolyRouteInfo lives beside the map view's guidance
// interface, which hands it out.
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"
#include "routing/chart/ndx_identity.h"

class jRouMapCatalog;
class jRouMapInfo;

class jRcOnMap {
 public:
  // One end of the piece: the point as asked and where it meets its edge.
  struct c_point_info {
    cGeoPoint point{DBL_MAX, DBL_MAX};
    vx_unit::c_angle direction;  // given with the point
    cGeoPoint edgePoint{DBL_MAX, DBL_MAX};
    uint32_t edge = 0;
    uint32_t segment = 0;  // of the edge's polyline
    double fraction = 0;   // along that segment, 0..1
    uint32_t along = 0;    // map units from the edge's first point, rounded
  };

  // The piece's map units to degrees; check `valid` before converting.
  struct c_map2geo : VxOwnNewDelete {
    explicit c_map2geo(const VX_CELL_METRIC_INFO& m);
    bool valid = true;
    VxProjection proj;
  };

  // The stored sizes.
  static constexpr unsigned kFixedSize = 329;   // after the eight vectors
  static constexpr unsigned kPointInfoSize = 60;

  jRcOnMap();
  // Every vector and scalar copied; the converter shared.
  jRcOnMap(const jRcOnMap& other) = default;
  jRcOnMap& operator=(const jRcOnMap& other) = default;
  ~jRcOnMap() = default;

  void SetMapCatalog(jRouMapCatalog* catalog) { m_catalog = catalog; }
  jRouMapCatalog* MapCatalog() const { return m_catalog; }
  // The catalog's info of the piece's map; null without a catalog.
  jRouMapInfo* MapInfo() const;
  // Takes the metric record and a converter built from it.
  void SetProjData(const VX_CELL_METRIC_INFO& m);
  // Stores the three; the converter comes from the map's cached route graph
  // only (none is built), and stays as it was when there is none. The
  // metric record is left alone.
  void SetMapInfo(jRouMapCatalog* catalog, unsigned mapIndex, unsigned level);
  const c_map2geo* Map2Geo() const { return m_map2geo.GetRef(); }

  uint32_t edgeCount = 0;
  vx_vector<jXY> points;
  vx_vector<int16_t> heights;            // one per point
  vx_vector<int32_t> edges;              // signed, in route order
  vx_vector<jRouResData> resData;        // one per edge
  vx_vector<uint32_t> pointIndexes;      // per edge: its first point
  vx_vector<vx_wstring> streetNames;
  vx_vector<uint16_t> nameIndexes;       // per edge; 0xFFFF for none
  vx_unit::c_dist length;
  vx_unit::c_dtime time;
  cFrame frame;
  cGeoFrame geoFrame{DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  uint32_t mapIndex = 0xFFFFFFFF;
  uint32_t level = 0;                    // 0 main graph, otherwise yard graph
  uint8_t leftTraffic = 0;
  VX_CELL_METRIC_INFO metric;
  c_point_info start;
  c_point_info finish;
  // 0 route end, 1 via point, 2 map border, 3 yard gate.
  uint32_t startKind = 0;
  uint32_t finishKind = 0;
  // The route leg and the part of it: how the route maker finds a piece again.
  uint32_t segNo = 0xFFFFFFFF;
  uint32_t segPart = 0xFFFFFFFF;

 private:
  jRouMapCatalog* m_catalog = nullptr;
  vx_shared_ptr<c_map2geo> m_map2geo;
};

typedef vx_list<jRcOnMap> jRcSegmentCont;

// The first piece with this pair; null when none.
jRcOnMap* GetRomBySegNum(jRcSegmentCont& cont, unsigned segNo, unsigned segPart);

namespace VxIo {
// Failures show in the stream's state only. Reading a piece keeps what the
// stream delivered before it failed; the catalog and the converter are not
// stored (the owner attaches them afterwards).
int ToBinStream(CBinStream& s, const jRcOnMap& v);
int FromBinStream(CBinStream& s, jRcOnMap& v);
int ToBinStream(CBinStream& s, const jRcSegmentCont& v);
// Appends the pieces read; stops after the first piece the stream failed in.
int FromBinStream(CBinStream& s, jRcSegmentCont& v);
}  // namespace VxIo
