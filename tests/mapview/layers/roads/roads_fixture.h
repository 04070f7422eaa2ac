// Test doubles of the road and route enumeration: a road graph over the
// road-graph cell of a map our writer made (directions from the objects'
// direction attribute, jam bytes and closures from the test's table), a
// route of parts given by edge ids and split points, the route's edge
// information, and the navigation view's side over a flat or tilted view.
// Test support of the road edges tests.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/geometry/point_filter.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "mapview/layers/roads/road_edges.h"
#include "mapview/layers/route/route_doubles.h"
#include "mapview/route_links/route_edges_info.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace vxtest {

// Jam bytes per signed edge and closed edges, as the live jams would give them.
struct JamTable {
  std::map<int, uint8_t> speeds;
  std::set<int> closed;
  std::set<unsigned> dividedMarkers;
};

inline JamTable& Jams() {
  static JamTable t;
  return t;
}

// Directed edge 2e along edge e, 2e + 1 against it.
class CellRoadGraph : public VxRoadGraphBase {
 public:
  CellRoadGraph(VxMapCatalog* catalog, uint32_t map, uint32_t kind) {
    catalog->UpLoadMap(map);
    m_enum = VxEnumDataCell::Create(catalog, map, kind == 0 ? 42 : 85);
    if (!m_enum) return;
    for (uint32_t o = 1; o < m_enum->GetObjectsNumber(); ++o) {
      CCellObject obj;
      if (!m_enum->GetObjectByIndex(o, &obj)) continue;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      int direction = 1;
      if (obj.GetAttributes(&code, &count, &attrs))
        for (unsigned i = 0; i < count; ++i)
          if (attrs[i].code == 1651) direction = int(attrs[i].value.v.l);
      uint32_t state = 0, edge = 0, flags = 0;
      cFrame f;
      if (!obj.StartEdgesEnumInPath(0, nullptr, &state)) continue;
      // Boxes alone: the graph needs the edges' numbers, not their points.
      while (obj.GetNextEdge(&state, &edge, &flags, &f, nullptr, nullptr, nullptr)) {
        if (edge >= m_direction.size()) m_direction.resize(edge + 1, 0);
        m_direction[edge] = int8_t(direction);
      }
    }
  }
  ~CellRoadGraph() override { VxEnumDataCell::Destroy(m_enum); }
  VxEnumDataCell* CellEnum() override { return m_enum; }
  uint32_t DirectedEdge(int edge) override { return edge > 0 ? 2u * edge : 2u * uint32_t(-edge) + 1; }
  bool IsDirectedEdgeDrivable(uint32_t directed) override {
    const uint32_t edge = directed / 2;
    const int d = edge < m_direction.size() ? m_direction[edge] : 0;
    const bool along = directed % 2 == 0;
    return d == 1 || (d == 2 && along) || (d == 3 && !along);
  }
  bool HasJamData() override { return !Jams().speeds.empty() || !Jams().closed.empty(); }
  uint8_t JamSpeedByte(uint32_t directed) override {
    const int signedEdge = directed % 2 ? -int(directed / 2) : int(directed / 2);
    const auto it = Jams().speeds.find(signedEdge);
    return it == Jams().speeds.end() ? kNoJamSpeed : it->second;
  }
  bool IsEdgeClosed(int edge) override { return Jams().closed.count(edge) != 0; }
  bool IsOneWayDivided(unsigned marker, unsigned) override { return Jams().dividedMarkers.count(marker) != 0; }

 private:
  VxEnumDataCell* m_enum = nullptr;
  std::vector<int8_t> m_direction;  // by edge: the direction attribute of its road, 0 none
};

inline const VxRoadGraphServices* CellRoadGraphs() {
  static const VxRoadGraphServices s = {
      [](VxRoadGraphCache& cache, uint32_t map, uint32_t kind, jRouteParamUser*) -> VxRoadGraphBase* {
        return new CellRoadGraph(cache.GetCatalog(), map, kind);
      },
      nullptr};
  return &s;
}

// A split point on an edge: segment i at fraction t.
struct Split {
  unsigned segment;
  double t;
};

struct TestPart {
  unsigned map = 0, level = 0;
  std::vector<int> ids;
  Split first{0, 0}, last{0, 0};
};

// The split point in map units on the edge as the cell gives it.
inline tagPOINT SplitUnits(VxEnumDataCell* e, unsigned edge, const Split& s) {
  cFrame f;
  uint32_t n = 0;
  tagPOINT* p = nullptr;
  short* h = nullptr;
  EXPECT_TRUE(e->GetEdgeByIndex(edge, &f, &n, &p, &h)) << edge;
  if (s.segment + 1 >= n) return p ? p[0] : tagPOINT{0, 0};
  const tagPOINT a = p[s.segment], b = p[s.segment + 1];
  return {vxlong(std::lround(a.x + s.t * (b.x - a.x))), vxlong(std::lround(a.y + s.t * (b.y - a.y)))};
}

inline uint32_t Fraction(double t) { return uint32_t(std::llround(t * 4294967295.0)); }

// Route parts over the maps' road-graph cells; the positions off the road
// lie 10 units beside their road points.
class PartsGeometry : public VxRouteGeometry {
 public:
  std::vector<TestPart> parts;
  VxMapCatalog* catalog = nullptr;

  cGeoFrame GetGeoFrame() const override { return cGeoFrame(); }
  unsigned GetPartsCount() const override { return unsigned(parts.size()); }
  int GetPartPoints(unsigned, cFrame*, unsigned*, const tagPOINT**, const short**,
                    const VX_CELL_METRIC_INFO**) const override {
    return 0;
  }
  int GetPartInfo(unsigned part, unsigned* edges, unsigned* map, unsigned* level, VxEnumDataCell**) const override {
    if (part >= parts.size()) return 0;
    if (edges) *edges = unsigned(parts[part].ids.size());
    if (map) *map = parts[part].map;
    if (level) *level = parts[part].level;
    return 1;
  }
  int GetPartInfo(unsigned, c_part_info*, VxEnumDataCell**) const override { return 0; }
  int GetPartEdgeArray(unsigned part, const int** edges, c_point_info* first, c_point_info* last) const override {
    if (part >= parts.size() || parts[part].ids.empty()) return 0;
    const TestPart& p = parts[part];
    if (edges) *edges = p.ids.data();
    VxRoadGraphBase* g = catalog->GetRoadGraph(p.map, p.level, 1);
    VxEnumDataCell* e = g ? g->CellEnum() : nullptr;
    // A part on a map without its cell still has its records, all zero.
    const auto info = [&](int id, const Split& s, c_point_info* out) {
      if (!out || !e) return;
      out->edgePoint = SplitUnits(e, unsigned(std::abs(id)), s);
      out->point = {out->edgePoint.x + 10, out->edgePoint.y + 10};
      e->UnitsToGeo(&out->edgePoint, &out->geoEdgePoint.lat, &out->geoEdgePoint.lon);
      e->UnitsToGeo(&out->point, &out->geoPoint.lat, &out->geoPoint.lon);
      out->segment = s.segment;
      out->fraction = Fraction(s.t);
    };
    info(p.ids.front(), p.first, first);
    info(p.ids.back(), p.last, last);
    return 1;
  }
};

// On the route: every edge some part of the map and level names.
class PartsEdgesInfo : public VxRouteEdgesInfo {
 public:
  const PartsGeometry* geometry = nullptr;
  unsigned map = 0, level = 0;
  unsigned edges = 0;  // edges 1..edges are known
  std::map<unsigned, std::pair<double, double>> speeds;
  std::map<unsigned, unsigned> objects;  // by edge; absent: the edge's own number
  bool GetEdgeInfo(unsigned edge, CRouEdgeInfo& out) const override {
    out.onRoute = false;
    for (const TestPart& p : geometry->parts)
      if (p.map == map && p.level == level)
        for (int id : p.ids) out.onRoute = out.onRoute || unsigned(std::abs(id)) == edge;
    if (edge == 0 || edge > edges) return false;
    const auto object = objects.find(edge);
    out.fe = object == objects.end() ? edge : object->second;
    const auto it = speeds.find(edge);
    if (it != speeds.end()) out.jamSpeedForward = it->second.first, out.jamSpeedBackward = it->second.second;
    return true;
  }
};

class PartsRoute : public CRouteManager {
 public:
  PartsGeometry geometry;
  std::map<std::pair<unsigned, unsigned>, PartsEdgesInfo> infos;  // by map and level
  int route = 1;
  bool withInfo = true;
  int IsRoute() const override { return route; }
  CStateOnRoute* GetStateOnRoute() const override { return nullptr; }
  VxRouteGeometry* RouteGeometry() override { return &geometry; }
  VxRouteEdgesInfo* RouteEdgesInfo(unsigned map, unsigned level, bool) override {
    if (!withInfo) return nullptr;
    const auto it = infos.find({map, level});
    return it == infos.end() ? nullptr : &it->second;
  }
  PartsEdgesInfo& Info(unsigned map, unsigned level, unsigned edges) {
    PartsEdgesInfo& i = infos[{map, level}];
    i.geometry = &geometry, i.map = map, i.level = level, i.edges = edges;
    return i;
  }
};

// The navigation view's side: every class drawn at one priority unless the
// table says otherwise; no metric thinning unless a filter is given.
class RoadsOwner : public VxRoadsView {
 public:
  RouteView& view;
  VxMapCatalog* catalog;
  CRouteManager* manager = nullptr;
  cFilter* filter = nullptr;
  double mipped = 0.15;
  std::map<unsigned, int> priorities;
  RoadsOwner(RouteView& v, VxMapCatalog* c) : view(v), catalog(c) {}
  VxProjection* RoadsProjection() override { return &view.projection; }
  VX_VIEW_SETTINGS* RoadsViewSettings() override { return &view.settings; }
  cFilter* RoadsMetricFilter() override { return filter; }
  int RoadsDrawPrior(unsigned roadClass) override {
    const auto it = priorities.find(roadClass);
    return it == priorities.end() ? 10 : it->second;
  }
  double RoadsMippedYCoeff() override { return mipped; }
  CRouteManager* RoadsRouteManager() override { return manager; }
  VxMapCatalog* RoadsMapCatalog() override { return catalog; }
};

// A document over a read folder holding the given maps.
class MapsWorld {
 public:
  explicit MapsWorld(const std::vector<std::string>& maps) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() / "read");
    fs::create_directories(dir.path() / "write");
    for (const std::string& m : maps) fs::copy_file(m, dir.path() / "read" / fs::path(m).filename());
    static int anyWorkSpace;
    int rebuilt = 0;
    ok = doc.Initialize(reinterpret_cast<VxWorkSpace*>(&anyWorkSpace),
                        Wide((dir.path() / "read").string() + "/").c_str(),
                        Wide((dir.path() / "write").string() + "/").c_str(), &rebuilt) == int(maps.size());
    for (uint32_t m = 0; ok && m < maps.size(); ++m) doc.GetCatalog()->SwitchOn(m, 1);
    VxSetRoadGraphServices(CellRoadGraphs());
  }
  ~MapsWorld() { VxSetRoadGraphServices(nullptr); }
  VxMapCatalog* catalog() const { return doc.GetCatalog(); }

  TempDir dir;
  VxDocument doc;
  bool ok = false;
};

// One polyline as handed out.
struct Polyline {
  std::vector<FLT_POINT> points;
  std::vector<short> heights;
  std::vector<float> widths;
  std::vector<unsigned char> segmentFlags;
  bool hasWidths = false, hasFlags = false;
  unsigned roadClass = 0, flags = 0;
  double forward = 0, reverse = 0;
};

// Every polyline of a walk; next is called as GetNext...Clip is with its
// outputs after the walk's own arguments.
template <class Next>
std::vector<Polyline> AllPolylines(Next next) {
  std::vector<Polyline> out;
  unsigned n = 0, cls = 0, flags = 0;
  FLT_POINT* pts = nullptr;
  short* hs = nullptr;
  float* ws = nullptr;
  unsigned char* sf = nullptr;
  double fwd = 0, rev = 0;
  while (out.size() < 100000 && next(&n, &pts, &hs, &ws, &sf, &cls, &fwd, &rev, &flags)) {
    Polyline p;
    p.points.assign(pts, pts + n);
    if (hs) p.heights.assign(hs, hs + n);
    p.hasWidths = ws != nullptr, p.hasFlags = sf != nullptr;
    if (ws && n > 1) p.widths.assign(ws, ws + 2 * (n - 1));
    if (sf && n > 1) p.segmentFlags.assign(sf, sf + n - 1);
    p.roadClass = cls, p.flags = flags, p.forward = fwd, p.reverse = rev;
    out.push_back(p);
  }
  return out;
}

inline std::vector<Polyline> AllRoads(VxRoads& roads, int zFlag = 0) {
  return AllPolylines([&](auto... out) { return roads.GetNextRoadEdgeClip(zFlag, out...); });
}

inline std::vector<Polyline> AllRoute(VxRoads& roads, int breakAtClass, int speedFlag, int zFlag = 0) {
  return AllPolylines(
      [&](auto... out) { return roads.GetNextRouteEdgeClip(breakAtClass, speedFlag, zFlag, out...); });
}

}  // namespace vxtest
