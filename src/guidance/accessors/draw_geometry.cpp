/*
 * Hands the pieces of the route's drawing view to the map view as numbered parts. Each getter
 * looks its piece up first and returns 0 with the outputs untouched when there is none; a null
 * output pointer means the caller does not want that value. Points, heights, metric and edges go
 * out as pointers into the piece, so they must not be used after the piece changes or goes away.
 * End points are projected afresh on each call.
 */
#include "guidance/accessors/draw_geometry.h"

#include <cfloat>
#include <cstddef>

#include "foundation/diagnostics/trace.h"
#include "guidance/route_maker/route_maker.h"
#include "routing/route/route_map_catalog.h"

// The map view reads the piece's points in place.
static_assert(sizeof(jXY) == sizeof(tagPOINT) && offsetof(jXY, x) == offsetof(tagPOINT, x) &&
                  offsetof(jXY, y) == offsetof(tagPOINT, y),
              "a piece's points are handed out as the map view's points");

// Only pointers are kept, so the maker must outlive this accessor.
jRouAccDrawGeometry::jRouAccDrawGeometry(const jRouMaker& maker)
    : m_parts(maker.RouSegContDraw()), m_frame(&maker.RouteFrame()) {}

unsigned jRouAccDrawGeometry::GetPartsCount() const { return m_parts->SegmentsCount(); }

const jRcOnMap* jRouAccDrawGeometry::piece(unsigned part) const { return m_parts->GetSegment(part); }

int jRouAccDrawGeometry::GetPartPoints(unsigned part, cFrame* frame, unsigned* count, const tagPOINT** points,
                                       const short** heights, const VX_CELL_METRIC_INFO** metric) const {
  const jRcOnMap* p = piece(part);
  if (!p) return 0;
  if (frame) *frame = p->frame;
  if (count) *count = unsigned(p->points.size());
  // An empty array is reported as null, so callers test the pointer or the count, not the return
  // value.
  if (points) *points = p->points.empty() ? nullptr : reinterpret_cast<const tagPOINT*>(p->points.data());
  if (heights) *heights = p->heights.empty() ? nullptr : p->heights.data();
  if (metric) *metric = &p->metric;
  return 1;
}

int jRouAccDrawGeometry::GetPartInfo(unsigned part, unsigned* edges, unsigned* map, unsigned* level,
                                     VxEnumDataCell** cell) const {
  c_part_info info;
  // The cell goes straight through to the record form, so a null cell also avoids its work here.
  if (!GetPartInfo(part, &info, cell)) return 0;
  if (edges) *edges = info.edges;
  if (map) *map = info.map;
  if (level) *level = info.level;
  return 1;
}

int jRouAccDrawGeometry::GetPartInfo(unsigned part, c_part_info* info, VxEnumDataCell** cell) const {
  const jRcOnMap* p = piece(part);
  if (!p) return 0;
  if (info) {
    info->edges = uint32_t(p->edges.size());
    info->map = p->mapIndex;
    info->level = p->level;
    const double metres = p->length.value;
    // A negative length or DBL_MAX is reported as 0 metres.
    info->metres = metres < 0 || metres == DBL_MAX ? 0 : metres;
    info->frame = p->geoFrame;
  }
  // Asked for only on request, because it may have to build the map's route graph.
  if (cell) *cell = GetCellContentEnumByRouMapInfo(p->MapInfo(), p->level);
  return 1;
}

int jRouAccDrawGeometry::GetPartEdgeArray(unsigned part, const int** edges, c_point_info* first,
                                          c_point_info* last) const {
  const jRcOnMap* p = piece(part);
  // A piece without edges fails here, although GetPartInfo succeeds for it with an edge count of
  // 0. That count is also the length of the array returned here.
  if (!p || p->edges.empty()) return 0;
  if (edges) *edges = p->edges.data();
  if (first || last) {
    // The same projection as the piece's own converter.
    jRcOnMap::c_map2geo conv(p->metric);
    if (first) ConvRoutePointInfo(conv.proj, p->start, *first);
    if (last) ConvRoutePointInfo(conv.proj, p->finish, *last);
  }
  return 1;
}

int ConvRoutePointInfo(VxProjection& proj, const jRcOnMap::c_point_info& in, VxRouteGeometry::c_point_info& out) {
  out.geoPoint = in.point;
  out.geoEdgePoint = in.edgePoint;
  proj.GeoToUnits(in.point.lat, in.point.lon, &out.point);
  proj.GeoToUnits(in.edgePoint.lat, in.edgePoint.lon, &out.edgePoint);
  out.segment = in.segment;
  double f = in.fraction;
  // Outside 0..1 (or not a number) the scaled value would not fit 32 bits.
  if (!(f >= 0 && f <= 1)) {
    trace("MBe");
    // A NaN fails both comparisons and so becomes 0.
    f = f > 1 ? 1 : 0;
  }
  // Adding 0.5 rounds to the nearest step: 0.5 gives 2147483648, and 1 gives 4294967295.5, which
  // truncates to 0xFFFFFFFF and still fits.
  out.fraction = uint32_t(0.5 + f * 4294967295.0);
  return 1;
}
