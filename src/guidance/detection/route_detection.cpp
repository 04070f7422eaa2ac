/*
 * Ties the car's state on the route to the route geometry by looking up the current edge's number
 * in the edge lists of the geometry parts. The place found gives either a description of the
 * current position or the list of edges that follow. Only GetCurRouteInfo records the route
 * identifier that IsRouteChanged compares with. The search frame is computed separately, from a
 * point and a cell metric alone.
 */
#include "guidance/detection/route_detection.h"

#include <algorithm>

#include "foundation/geometry/geo_point.h"
#include "guidance/route_info/route_edge_records.h"
#include "mapdata/cells/data_cell.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace {

// The part whose edge list holds the edge number, with the edge's place.
bool FindEdge(const VxRouteGeometry& geometry, int edge, unsigned& part, unsigned& at) {
  // The comparison includes the sign, so the same edge number with the opposite sign does not
  // match. The first match in part order wins.
  for (unsigned p = 0; p < geometry.GetPartsCount(); ++p) {
    const int* edges = nullptr;
    const int n = geometry.GetPartEdgeArray(p, &edges, nullptr, nullptr);
    for (int i = 0; edges && i < n; ++i) {
      if (edges[i] != edge) continue;
      part = p, at = unsigned(i);
      return true;
    }
  }
  return false;
}

// An edge is returned only when manager and state both exist, so callers that get one may use the
// manager without testing it again.
const CRsEdgeInfo* CurrentEdge(CRouteManager* routeManager, unsigned& index) {
  const CStateOnRoute* state = routeManager ? routeManager->GetStateOnRoute() : nullptr;
  index = state ? state->GeometryEdgeIndex() : 0xFFFFFFFF;
  return index <= 65534 ? state->GetEdgeInfo(index) : nullptr;
}

}  // namespace

bool VxRouteDetection::IsRouteChanged(CRouteManager* routeManager) const {
  return routeManager && routeManager->RouteId() != m_routeId;
}

bool VxRouteDetection::GetCurRouteInfo(CRouteManager* routeManager, cCurRouteInfo& info) {
  unsigned index = 0;
  const CRsEdgeInfo* edge = CurrentEdge(routeManager, index);
  VxRouteGeometry* geometry = edge ? routeManager->RouteGeometry() : nullptr;
  unsigned part = 0, at = 0, count = 0;
  if (!geometry || !FindEdge(*geometry, edge->attr.edge, part, at)) return false;
  const CStateOnRoute* state = routeManager->GetStateOnRoute();
  // Recorded only once the place is found: after a failed call IsRouteChanged still reports the
  // new route.
  m_routeId = routeManager->RouteId();
  info.routeId = m_routeId;
  info.part = int(part);
  info.edge = edge->attr.edge;
  info.edgeIndex = index;
  info.segment = state->GeometryPointIndex();
  info.fraction = state->GeometryPointFraction();
  if (info.edge <= 0 && geometry->GetPartPoints(part, nullptr, &count, nullptr, nullptr, nullptr) && count > 0) {
    // The clamp keeps the unsigned subtraction from wrapping when the index lies past the part's
    // last point.
    info.segment = count - 1 - std::min(info.segment, count - 1);
    info.fraction = 1 - info.fraction;
  }
  return true;
}

bool VxRouteDetection::GetRouteEdgesFromCur(CRouteManager* routeManager, vx_vector<int>& edges, unsigned count) {
  unsigned index = 0;
  const CRsEdgeInfo* edge = CurrentEdge(routeManager, index);
  VxRouteGeometry* geometry = edge ? routeManager->RouteGeometry() : nullptr;
  unsigned part = 0, at = 0;
  if (!geometry || !FindEdge(*geometry, edge->attr.edge, part, at)) return false;
  // Only the first part starts at the current edge, later ones at 0. With parts of 3 and 4 edges,
  // the car on the second edge and count 4, two edges come from each part.
  for (unsigned taken = 0; part < geometry->GetPartsCount() && taken < count; ++part, at = 0) {
    const int* list = nullptr;
    const int n = geometry->GetPartEdgeArray(part, &list, nullptr, nullptr);
    for (int i = int(at); list && i < n && taken < count; ++i, ++taken) edges.push_back(list[i]);
  }
  return true;
}

void VxRouteDetection::GetRouteSearchFrame(VxProjection* projection, double latitude, double longitude,
                                           double metres, double cosLatitude, const VX_CELL_METRIC_INFO& metric,
                                           cFrame& frame) {
  // The projection keeps these settings after the call.
  projection->SetMapProjection(metric.originLon, metric.originLat, metric.stdLat, double(metric.scale),
                               double(metric.unitsPerMetre));
  // Longitude degrees shrink with the cosine, so the span is widened to match: at a cosine of 0.5
  // it is twice the latitude span. The cosine must not be 0.
  const double dLat = metres * kDegreesPerMetre, dLon = dLat / cosLatitude;
  tagPOINT a, b;
  projection->GeoToUnits(latitude + dLat, longitude - dLon, &a);
  projection->GeoToUnits(latitude - dLat, longitude + dLon, &b);
  frame = cFrame(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}
