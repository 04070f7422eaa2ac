// Test doubles of what the detection reads of route guidance: a route
// geometry of parts in the map units of one cell, a route manager with the
// real state on the route, and the flat-earth offsets the tests place
// objects with. Test support of the detection tests.
#pragma once


#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/geometry/geo_point.h"
#include "guidance/accessors/state_on_route.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/road_graph/rou_edge_info.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "projection/map_projection.h"

namespace vxtest {

constexpr double kEarthMetresPerDegree = 111111.11111111111;  // the engine's 40,000 km sphere

// A point moved east and north by metres on the flat earth.
inline GEO_POINT Offset(const GEO_POINT& g, double east, double north) {
  return GEO_POINT{g.lat + north / kEarthMetresPerDegree,
                   g.lon + east / (kEarthMetresPerDegree * std::cos(g.lat * M_PI / 180))};
}

// Metres between two points on the flat earth at a's latitude.
inline double FlatMetres(const GEO_POINT& a, const GEO_POINT& b) {
  const double k = std::cos(a.lat * M_PI / 180);
  return std::hypot((b.lon - a.lon) * k, b.lat - a.lat) * kEarthMetresPerDegree;
}

// The point `along` metres from a towards b, moved `right` metres to the
// right of the direction of travel.
inline GEO_POINT Beside(const GEO_POINT& a, const GEO_POINT& b, double along, double right) {
  const double k = std::cos(a.lat * M_PI / 180);
  const double east = (b.lon - a.lon) * k * kEarthMetresPerDegree, north = (b.lat - a.lat) * kEarthMetresPerDegree;
  const double length = std::hypot(east, north);
  const double ue = east / length, un = north / length;
  return Offset(a, ue * along + un * right, un * along - ue * right);
}

// The "point <lon> <lat> ..." lines of our route writer's output.
inline std::vector<GEO_POINT> ReadRoutePoints(const char* path) {
  std::vector<GEO_POINT> points;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    GEO_POINT g{0, 0};
    if (s >> kind >> g.lon >> g.lat && kind == "point") points.push_back(g);
  }
  return points;
}

inline tagPOINT GeoUnits(const GEO_POINT& g) { return tagPOINT{vx_geo_units(g.lon), vx_geo_units(g.lat)}; }

class FakeGeometry : public VxRouteGeometry {
 public:
  struct Part {
    std::vector<GEO_POINT> geo;
    std::vector<tagPOINT> units;
    std::vector<int> edges;
  };
  VX_CELL_METRIC_INFO metric;
  std::vector<Part> parts;
  mutable unsigned pointReads = 0;

  FakeGeometry() {
    metric.originLon = 7.42;
    metric.originLat = 43.73;
    metric.stdLat = 43.73;
    metric.scale = 1;
    metric.unitsPerMetre = 100;
  }
  void AddPart(const std::vector<GEO_POINT>& points, std::vector<int> edges = {}) {
    VxProjection p(false);
    p.SetMapProjection(metric.originLon, metric.originLat, metric.stdLat, double(metric.scale),
                       double(metric.unitsPerMetre));
    Part part;
    part.geo = points;
    for (const GEO_POINT& g : points) {
      tagPOINT u{0, 0};
      p.GeoToUnits(g.lat, g.lon, &u);
      part.units.push_back(u);
    }
    part.edges = std::move(edges);
    parts.push_back(part);
  }
  cGeoFrame GetGeoFrame() const override { return cGeoFrame(); }
  unsigned GetPartsCount() const override { return unsigned(parts.size()); }
  int GetPartPoints(unsigned part, cFrame* frame, unsigned* count, const tagPOINT** points, const short** heights,
                    const VX_CELL_METRIC_INFO** m) const override {
    if (part >= parts.size()) return 0;
    ++pointReads;
    if (frame) *frame = cFrame();
    if (count) *count = unsigned(parts[part].units.size());
    if (points) *points = parts[part].units.data();
    if (heights) *heights = nullptr;
    if (m) *m = &metric;
    return 1;
  }
  int GetPartInfo(unsigned, unsigned*, unsigned*, unsigned*, VxEnumDataCell**) const override { return 0; }
  int GetPartInfo(unsigned, c_part_info*, VxEnumDataCell**) const override { return 0; }
  int GetPartEdgeArray(unsigned part, const int** edges, c_point_info*, c_point_info*) const override {
    if (part >= parts.size()) return 0;
    if (edges) *edges = parts[part].edges.data();
    return int(parts[part].edges.size());
  }
};

// The route manager: a route of the geometry above and the real state on
// the route, whose geometry point the tests move.
class FakeRouteManager : public CRouteManager {
 public:
  FakeGeometry geometry;
  jRouAccStateOnRoute state;
  int routeId = 1;
  int isRoute = 1;
  CRouEdgeInfo edge;
  bool hasEdge = false;

  FakeRouteManager() { state.data.carPos.point = GEO_POINT{43.73, 7.42}; }
  int IsRoute() const override { return isRoute; }
  CStateOnRoute* GetStateOnRoute() const override { return const_cast<jRouAccStateOnRoute*>(&state); }
  VxRouteGeometry* RouteGeometry() override { return &geometry; }
  int RouteId() const override { return routeId; }
  int GetCurEdgeInfo(CRouEdgeInfo& out) override {
    if (hasEdge) out = edge;
    return hasEdge ? 1 : 0;
  }
  // The car on part `part`, on the segment from point `point`, `fraction` along it.
  void Car(int part, unsigned point, double fraction) {
    state.geometryPart = part;
    state.geometryPoint = point;
    state.geometryFraction = fraction;
  }
};

}  // namespace vxtest
