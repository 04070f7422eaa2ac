// The lane signs of routes on the writer's Monaco road-graph map (data (c)
// OpenStreetMap contributors, ODbL 1.0): routes the route maker makes,
// described by the route information and driven every 8 m along their
// polylines through the messager's state on the route. At every step the
// route source's packs are the junctions ahead that have other roads than
// side ways, fuel stations and parkings, the first four of them, in route
// order, each at the distance the test measures along the polyline from
// the car to the junction; the processor shows the nearest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "guidance/lanes/lane_processor.h"
#include "guidance/lanes/lane_route_source.h"
#include "guidance/messager/route_messager.h"
#include "guidance/route_info/route_info_manager.h"
#include "guidance/route_maker/monaco_maker.h"
#include "routing/index/way_types.h"
#include "routing/snapping/point_on_edge.h"
#include "guidance/detection/poi_world.h"
#include "search/search_index.h"
#include "mapview/layers/objects/warning_objects.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kEarthMetres = 6371000;

double Metres(const GEO_POINT& a, const GEO_POINT& b) {
  const double dy = (b.lat - a.lat) / kDegrees, dx = (b.lon - a.lon) / kDegrees * std::cos(a.lat / kDegrees);
  return kEarthMetres * std::hypot(dx, dy);
}

// A junction the panel has no lanes for: nothing but side ways, fuel
// stations and parkings leave it.
bool OnlyMinorRoads(const CRsEdgeInfo& e) {
  for (const CRsEdgeAttr& b : e.branches)
    if (b.marker != jRgNdxCacheMarkerType::c_sideway && b.marker != jRgNdxCacheMarkerType::c_fuel_station &&
        b.marker != jRgNdxCacheMarkerType::c_parking)
      return false;
  return true;
}

class LanesMonaco : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(road.Open()); }

  cGeoPoint RandomPoint(std::mt19937& rng) {
    for (;;) {
      const auto& e = road.listing.edges[rng() % road.listing.edges.size()];
      const auto& pts = road.listing.points.at(e.number);
      if (pts.size() < 2) continue;
      return road.Geo(pts[0].first, pts[0].second);
    }
  }
  static unsigned Junctions(const CRsInfoData& d) {
    unsigned n = 0;
    for (const CRsEdgeInfo& e : d.Edges()) n += !OnlyMinorRoads(e);
    return n;
  }

  // Drives the piece, checking the packs at every step; the number of steps
  // that showed lanes. `beside` is called at each step with the car's
  // distance along the polyline, the state and the route source's packs.
  using Beside = std::function<void(double, const jRouAccStateOnRoute&, const std::vector<TrLaneSignPack>&)>;
  unsigned Drive(const vx_shared_ptr<CRsInfoData>& info, const Beside& beside = nullptr) {
    const CRsInfoData& d = *info.GetRef();
    const jRcOnMap& p = d.Piece();
    jRcPolyRouteInfo summary;
    summary.clear();
    messager.SetRouteInfoData(info, 0, summary);
    std::vector<GEO_POINT> geo;
    for (const jXY& q : p.points) geo.push_back(road.Geo(q.x, q.y));
    std::vector<double> at{0};
    std::vector<unsigned> segEdge;
    for (size_t i = 0; i + 1 < p.points.size(); ++i) {
      at.push_back(at.back() + Metres(geo[i], geo[i + 1]));
      unsigned e = 0;
      while (e + 1 < p.pointIndexes.size() && p.pointIndexes[e + 1] <= i) ++e;
      segEdge.push_back(e);
    }
    // Where each route edge ends along the polyline: its junction.
    std::vector<double> junction(d.Edges().size(), at.back());
    for (size_t e = 0; e + 1 < p.pointIndexes.size(); ++e) junction[e] = at[p.pointIndexes[e + 1]];
    TrLaneSrcRouteImpl source;
    TrafficLaneProcImpl proc;
    proc.AddTrLaneSrc(&source);
    unsigned shown = 0;
    size_t seg = 0;
    for (double s = 0; s < at.back(); s += 8) {
      while (seg + 1 < segEdge.size() && at[seg + 1] <= s) ++seg;
      const unsigned edge = segEdge[seg];
      const double t = at[seg + 1] > at[seg] ? (s - at[seg]) / (at[seg + 1] - at[seg]) : 0;
      const jXY &a = p.points[seg], &b = p.points[seg + 1];
      const cDblPoint here{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      CPointOnEdgeInfoEx poe;
      const int number = p.edges[edge];
      if (!VxPointOnEdgeEx(here, *road.chart, unsigned(std::abs(number)), nullptr, poe)) continue;
      CRouteCarPos pos;
      pos.point = pos.fix = road.Geo(here.x, here.y);
      pos.hdop = 1;
      pos.course = 0;
      pos.speed = 30;
      tick += 1000;
      messager.SetRoutePosition(pos, tick, road.Geo(poe.point.x, poe.point.y), poe, number, road.graph, true, true,
                                true);
      const jRouAccStateOnRoute& state = messager.State();
      if (state.CurEdgeCross() != edge) continue;  // a junction's own point: the messager is already past it
      EXPECT_TRUE(source.Init(&state));
      // The last edge's end is no junction of the route: it finishes on it.
      std::vector<double> ahead;
      for (unsigned j = edge; j + 1 < d.Edges().size() && ahead.size() < TrLaneSrcRouteImpl::MAX_CROSS_NUM; ++j)
        if (!OnlyMinorRoads(d.Edges()[j])) ahead.push_back(junction[j] - s);
      std::vector<TrLaneSignPack> packs;
      TrLaneSignPack pack;
      source.StartSignEnum();
      while (source.GetNextSign(pack)) packs.push_back(pack);
      source.StopSignEnum();
      SCOPED_TRACE(testing::Message() << "at " << s << " m on edge " << edge);
      EXPECT_EQ(packs.size(), ahead.size());
      for (size_t k = 0; k < packs.size() && k < ahead.size(); ++k) {
        EXPECT_EQ(packs[k].type, TrLaneSignPack::TypeRoute);
        EXPECT_NEAR(packs[k].distance, ahead[k], 3 + ahead[k] * 0.01) << "junction " << k;
        EXPECT_FALSE(packs[k].signs.empty());
      }
      if (beside) {
        beside(s, state, packs);
        continue;
      }
      TrLaneSignPack out;
      const bool any = proc.GenerateActualSigns(out, &state);
      EXPECT_EQ(any, !packs.empty());
      if (any) {
        EXPECT_DOUBLE_EQ(out.distance, packs[0].distance);
        ++shown;
      }
    }
    return shown;
  }

  vxtest::MakerOnRoadMap road{{"monaco_one_way", 114500}};
  CRouMessager messager;
  uint32_t tick = 100000;
};

TEST_P(LanesMonaco, PacksAreTheJunctionsAheadAtTheirDistances) {
  std::mt19937 rng(GetParam());
  vx_shared_ptr<CRsInfoData> info;
  CRsInfoManager made;
  bool ok = false;
  for (unsigned tries = 0; !ok && tries < 60; ++tries) {
    jRcOnMap piece;
    if (!road.Route(RandomPoint(rng), RandomPoint(rng), piece, tries) || piece.length.value < 1200) continue;
    piece.finishKind = ERouBoundType::kRouteEnd;
    if (!made.Make(piece, nullptr)) continue;
    info = made.Data();
    ok = Junctions(*info.GetRef()) >= 6;
  }
  ASSERT_TRUE(ok);
  EXPECT_GT(Drive(info), 20u);
}

INSTANTIATE_TEST_SUITE_P(Routes, LanesMonaco, ::testing::Values(3u, 17u, 41u));

// The lane-sign POI of the writer's lanes listing and its three lanes.
constexpr uint32_t kLaneSign = 25344688;
const std::vector<uint32_t> kSignLanes{17, 513, 129};

class LaneSignOnMonaco : public LanesMonaco {
 protected:
  void SetUp() override {
    LanesMonaco::SetUp();
    ASSERT_NO_FATAL_FAILURE(world.Open(VX_OBJECTS_PACK, VX_LANES_MAP));
    poi.SetMapCatalog(world.catalog.get());
    tagPOINT at{0, 0};
    sign = world.FindBySourceId(kLaneSign, &at);
    signAt = GEO_POINT{at.y * 360.0 / 4294967296.0, at.x * 360.0 / 4294967296.0};
    ASSERT_NE(sign, 0u);
  }
  void TearDown() override {
    world.Close();
  }
  // The sign's foot on the piece's polyline: metres along it and from it.
  void Foot(const jRcOnMap& p, double& along, double& lateral) const {
    lateral = 1e9;
    double s = 0;
    for (size_t i = 0; i + 1 < p.points.size(); ++i) {
      const GEO_POINT a = road.Geo(p.points[i].x, p.points[i].y), b = road.Geo(p.points[i + 1].x, p.points[i + 1].y);
      const double k = std::cos(a.lat / kDegrees), m = kEarthMetres / kDegrees;
      const double ex = (b.lon - a.lon) * k * m, ey = (b.lat - a.lat) * m;
      const double px = (signAt.lon - a.lon) * k * m, py = (signAt.lat - a.lat) * m;
      const double len2 = ex * ex + ey * ey;
      const double t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0, 1.0) : 0;
      const double d = std::hypot(px - t * ex, py - t * ey);
      if (d < lateral) lateral = d, along = s + t * std::sqrt(len2);
      s += Metres(a, b);
    }
  }
  // A point of the road graph within `metres` of the sign.
  cGeoPoint PointNear(std::mt19937& rng, double metres) {
    for (;;) {
      const auto& e = road.listing.edges[rng() % road.listing.edges.size()];
      const auto& pts = road.listing.points.at(e.number);
      if (pts.empty()) continue;
      const cGeoPoint g = road.Geo(pts[0].first, pts[0].second);
      if (Metres(g, signAt) < metres) return g;
    }
  }

  vxtest::PoiWorld world;
  VxPoiFrameEnum poi{nullptr};
  uint64_t sign = 0;
  GEO_POINT signAt{0, 0};
};

TEST_F(LaneSignOnMonaco, ThePoiPackMergesWithTheRoutesPackOfItsJunction) {
  std::mt19937 rng(7);
  vx_shared_ptr<CRsInfoData> info;
  CRsInfoManager made;
  double along = 0, lateral = 1e9;
  for (unsigned tries = 0; tries < 400 && !info.GetRef(); ++tries) {
    jRcOnMap piece;
    if (!road.Route(PointNear(rng, 700), PointNear(rng, 700), piece, tries)) continue;
    Foot(piece, along, lateral);
    if (lateral > 8 || along < 150 || along > piece.length.value - 50) continue;
    piece.finishKind = ERouBoundType::kRouteEnd;
    if (made.Make(piece, nullptr)) info = made.Data();
  }
  ASSERT_NE(info.GetRef(), nullptr) << "a route past the lane sign";
  VxDrawWarnObj layer(world.ws->GetResources(), &poi);
  TrLaneSrcRouteImpl none;
  unsigned merged = 0, apart = 0;
  Drive(info, [&](double s, const jRouAccStateOnRoute& state, const std::vector<TrLaneSignPack>& route) {
    const double ahead = along - s;
    if (ahead < 5) return;
    // The sign as the detector hands it on: its distance and offset.
    VX_WARNING_OBJ w;
    w.source = VX_WARN_SRC_MAP_POI;
    w.id = sign;
    w.code = 531;
    w.distance = ahead;
    w.routeDistance = int32_t(std::lround(lateral));
    for (int i = 0; i < 6; ++i) w.acron[i] = u"TRLMAN"[i];
    layer.ResetObjects();
    layer.AddWarnObject(&w);
    layer.CheckChangeContent();
    // The route's packs as they stand, and the layer's.
    struct Fixed : ITrLaneSrc {
      const std::vector<TrLaneSignPack>* packs;
      size_t next = 0;
      bool StartSignEnum() override { return (next = 0), true; }
      bool GetNextSign(TrLaneSignPack& p) override { return next < packs->size() && (p = (*packs)[next++], true); }
      bool StopSignEnum() override { return true; }
    } fixed;
    fixed.packs = &route;
    TrafficLaneProcImpl proc;
    proc.AddTrLaneSrc(&fixed);
    proc.AddTrLaneSrc(&layer);
    TrLaneSignPack out;
    ASSERT_TRUE(proc.GenerateActualSigns(out, &state));
    std::vector<uint32_t> bits;
    for (const TrLaneSign& l : out.signs) bits.push_back(l.bits);
    const bool near = !route.empty() && std::fabs(route[0].distance - ahead) < 29;
    if (near || route.empty() || ahead < route[0].distance - 31) {
      // The sign's pack: in place of its junction's, or the nearest.
      EXPECT_EQ(out.type, TrLaneSignPack::TypePOI) << "at " << s;
      EXPECT_NEAR(out.distance, ahead, 1);  // the layer keeps whole metres
      EXPECT_EQ(bits, kSignLanes);
      merged += near;
    } else if (ahead > route[0].distance + 31) {
      EXPECT_EQ(out.type, TrLaneSignPack::TypeRoute) << "at " << s;
      EXPECT_DOUBLE_EQ(out.distance, route[0].distance);
      ++apart;
    }
  });
  EXPECT_GT(merged, 0u) << "the sign stands at a junction of the route";
  EXPECT_GT(apart, 0u);
}


}  // namespace
