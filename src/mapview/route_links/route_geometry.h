// VxRouteGeometry: the drawable geometry of the current route as the map
// view reads it, one part per map the route crosses, with the records of a
// part and of its first and last points. Map view layer: declared here so
// the route and jam layers can draw a route that routing above implements.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"

struct VX_CELL_METRIC_INFO;
class VxEnumDataCell;

class VxRouteGeometry {
 public:
  // What a part is: its edges, its map and graph level (0 main, 1 yard).
  struct c_part_info {
    uint32_t edges = 0;
    uint32_t map = 0;
    uint32_t level = 0;
    double metres = 0;  // 0 when the part's length is unknown
    cGeoFrame frame;
  };
  // Where a part starts or ends: the position off the road and its point on
  // the road, in map units and in degrees, with the road segment and the
  // fraction along it (0..0xFFFFFFFF).
  struct c_point_info {
    tagPOINT point{0, 0};
    tagPOINT edgePoint{0, 0};
    cGeoPoint geoPoint;
    cGeoPoint geoEdgePoint;
    uint32_t segment = 0;
    uint32_t fraction = 0;
  };

  // Every operation answers 0 when the part cannot be read; each out
  // pointer may be null. Arrays stay owned by the geometry.
  virtual cGeoFrame GetGeoFrame() const = 0;
  virtual unsigned GetPartsCount() const = 0;
  // Points are map units of the part's cell, whose metric comes with them;
  // heights are decimetres, null when the part has none.
  virtual int GetPartPoints(unsigned part, cFrame* frame, unsigned* count, const tagPOINT** points,
                            const short** heights, const VX_CELL_METRIC_INFO** metric) const = 0;
  virtual int GetPartInfo(unsigned part, unsigned* edges, unsigned* map, unsigned* level,
                          VxEnumDataCell** cell) const = 0;
  virtual int GetPartInfo(unsigned part, c_part_info* info, VxEnumDataCell** cell) const = 0;
  // Signed edge ids (negative: driven against the edge); 0 also for a part
  // without edges.
  virtual int GetPartEdgeArray(unsigned part, const int** edges, c_point_info* first,
                               c_point_info* last) const = 0;

 protected:
  ~VxRouteGeometry() = default;
};
