// The route map catalog over the map catalog: the map info of each map (its
// identity and frame, coverage), the lazy slots and their bounds,
// switched-off maps, the identity list, the map chosen for points when two
// maps hold them, and the walks down to a map's cell enumerator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

using vxtest::RoadMap;

const RoadMap kWestOakland{"west_oakland", 121};
const RoadMap kMonaco{"monaco", 122};
const RoadMap kStrayJam{"stray_jam", 126};
// One street grid under two ids, with coverage outlines: two maps over the
// same ground.
const RoadMap kGridA{"grid_cover_a", 131};
const RoadMap kGridB{"grid_cover_b", 132};

std::u16string MapPath(const RoadMap& m) {
  const std::string p = vxtest::RoadMapBase(m) + ".vxmap";
  return std::u16string(p.begin(), p.end());
}

// Points of a map's roads in degrees, through its chart: edge e's first point.
cGeoPoint RoadPoint(VxMapCatalog& catalog, uint32_t map, unsigned edge) {
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(catalog, map, 42));
  EXPECT_NE(chart, nullptr);
  if (!chart) return cGeoPoint();
  jCcPnts pts(*chart, edge);
  jFL g{0, 0};
  EXPECT_TRUE(pts.count() > 0 && chart->map2geo(pts[0].x, pts[0].y, &g));
  return cGeoPoint(g.lat * 57.2957795129, g.lon * 57.2957795129);
}

class Catalog : public ::testing::Test {
 protected:
  int Add(const RoadMap& m) { return AddTo(catalog, m); }
  static int AddTo(VxMapCatalog& c, const RoadMap& m) {
    const int at = c.AddMap(MapPath(m).c_str());
    if (at >= 0) c.LoadCoverageFile(uint32_t(at));
    return at;
  }
  VxMapCatalog catalog{nullptr};
};

TEST_F(Catalog, AMapInfoHoldsTheMapsIdentityFrameAndIndex) {
  ASSERT_EQ(Add(kMonaco), 0);
  ASSERT_EQ(Add(kGridA), 1);
  jRouMapCatalogAL routes(&catalog);
  EXPECT_EQ(routes.GetMapsNumber(), 2);
  for (uint32_t map : {0u, 1u}) {
    jRouMapInfo* info = routes.GetMapInfo(map);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(routes.GetMapInfo(map), info) << "made once, then kept";
    const jRcMapInfo r = info->MapInfo();
    EXPECT_EQ(r.identity.uniqueId, map == 0 ? kMonaco.id : kGridA.id);
    EXPECT_EQ(r.identity.version, 1u);
    EXPECT_EQ(r.mapIndex, map);
    EXPECT_GT(r.mainScale, 0);
    EXPECT_EQ(r.spare[0] | r.spare[1] | r.spare[2], 0u);
    // The frame holds the map's roads, with its maximum latitude on top.
    const cGeoFrame f = info->GetGeoFrame();
    EXPECT_GT(f.top, f.bottom);
    EXPECT_LT(f.left, f.right);
    for (unsigned edge : {40u, 90u, 200u}) {
      const cGeoPoint p = RoadPoint(catalog, map, edge);
      EXPECT_TRUE(p.lat > f.bottom && p.lat < f.top && p.lon > f.left && p.lon < f.right) << map << "/" << edge;
      if (map == 1) { EXPECT_TRUE(info->IsGeoPointInside(p)) << edge; }
    }
    EXPECT_FALSE(info->IsGeoPointInside(cGeoPoint(0, 0)));
    if (map == 0) { EXPECT_FALSE(info->IsGeoPointInside(RoadPoint(catalog, 0, 1))) << "no outline: inside nothing"; }
    EXPECT_EQ(info->IsGeoFrameInside(cGeoFrame(1, 2, 3, 4)), 2);
    EXPECT_EQ(info->IsGeoFrameInside(f), 2);
  }
  // The record is the map info's own: the route maker stores its yard count back.
  jRouMapInfo* info = routes.GetMapInfo(1);
  jRcMapInfo r = info->MapInfo();
  r.spare[2] = 44;
  info->SetMapInfo(r);
  EXPECT_EQ(routes.GetMapInfo(1)->MapInfo().spare[2], 44u);
}

TEST_F(Catalog, NoMapInfoForNoneQuietlyAndPastTheSlotsWithATrace) {
  ASSERT_EQ(Add(kMonaco), 0);
  jRouMapCatalogAL routes(&catalog);
  struct Case {
    unsigned index;
    unsigned traces;
  };
  for (const Case& c : {Case{0xFFFFFFFF, 0}, Case{1, 1}, Case{1000, 1}}) {
    jRouMapInfo* got = reinterpret_cast<jRouMapInfo*>(1);
    const std::string log = vxtest::TraceOf([&] { got = routes.GetMapInfo(c.index); });
    EXPECT_EQ(got, nullptr) << c.index;
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), c.traces) << c.index;
  }
  // A map added later is past the slots until the catalog is told.
  ASSERT_EQ(Add(kWestOakland), 1);
  EXPECT_EQ(routes.GetMapInfo(1), nullptr);
  routes.OnChangeMapCatalog();
  ASSERT_NE(routes.GetMapInfo(1), nullptr);
  EXPECT_EQ(routes.GetMapInfo(1)->MapInfo().identity.uniqueId, kWestOakland.id);
}

TEST_F(Catalog, NoMemoryForAMapInfoAnswersAsNoMapWithoutALeak) {
  ASSERT_EQ(Add(kMonaco), 0);
  std::unique_ptr<jRouMapCatalogAL> routes;
  jRouMapInfo* got = nullptr;
  vxtest::AllocSweep([&] { routes.reset(new jRouMapCatalogAL(&catalog)); }, [&] { got = routes->GetMapInfo(0); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (got) { EXPECT_EQ(got->MapInfo().identity.uniqueId, kMonaco.id) << run.n; }
                       if (!got) { EXPECT_TRUE(run.injected) << run.n; }
                       routes.reset();
                     });
}

TEST_F(Catalog, ASwitchedOffMapHasNoInfoAndIsMissingFromTheIdentities) {
  ASSERT_EQ(Add(kMonaco), 0);
  ASSERT_EQ(Add(kWestOakland), 1);
  ASSERT_EQ(Add(kStrayJam), 2);
  jRouMapCatalogAL routes(&catalog);
  auto ids = routes.IdentityDataVec();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0].uniqueId, kMonaco.id);
  EXPECT_EQ(ids[2].uniqueId, kStrayJam.id);
  catalog.SwitchOn(1, 0);
  EXPECT_EQ(routes.GetMapInfo(1), nullptr);
  ids = routes.IdentityDataVec();
  ASSERT_EQ(ids.size(), 2u) << "shorter than the catalog";
  EXPECT_EQ(ids[0].uniqueId, kMonaco.id);
  EXPECT_EQ(ids[1].uniqueId, kStrayJam.id);
  EXPECT_EQ(ids[1].version, 1u);
  catalog.SwitchOn(1, 1);
  EXPECT_EQ(routes.IdentityDataVec().size(), 3u);
}

// Both orders of adding: whichever map comes first in the catalog wins
// every query over points both hold.
TEST_F(Catalog, TheEarlierOfTwoMapsHoldingThePointsIsChosen) {
  for (bool strayFirst : {false, true}) {
    VxMapCatalog two(nullptr);
    const RoadMap first = strayFirst ? kGridB : kGridA;
    const RoadMap second = strayFirst ? kGridA : kGridB;
    ASSERT_EQ(AddTo(two, first), 0);
    ASSERT_EQ(AddTo(two, second), 1);
    jRouMapCatalogAL routes(&two);
    const cGeoPoint a = RoadPoint(two, 0, 3), b = RoadPoint(two, 0, 40), c = RoadPoint(two, 0, 90);
    const cGeoPoint pts[3] = {a, b, c};
    EXPECT_EQ(routes.GetMapIndexByGeoPoint(a), 0) << strayFirst;
    EXPECT_EQ(routes.GetMapIndexByGeoPointPair(a, b), 0) << strayFirst;
    EXPECT_EQ(routes.GetMapIndexByGeoPointsArray(3, pts), 0) << strayFirst;
    EXPECT_EQ(routes.GetBestMapIndexByGeoPointsArray(nullptr, 3, pts), 0) << strayFirst;
    EXPECT_EQ(routes.GetBestMapIndexByGeoPointsArray(&b, 3, pts), 0) << strayFirst;
    EXPECT_EQ(routes.GetMapInfo(0)->MapInfo().identity.uniqueId, first.id) << strayFirst;
    // A required point outside every map: no map, though the points lie in two.
    const cGeoPoint away(10, 10);
    EXPECT_EQ(routes.GetBestMapIndexByGeoPointsArray(&away, 3, pts), -1) << strayFirst;
    EXPECT_EQ(routes.GetMapIndexByGeoPoint(away), -1);
    EXPECT_EQ(routes.GetMapIndexByGeoPointsArray(0, pts), -1);
    EXPECT_EQ(routes.GetBestMapIndexByGeoPointsArray(nullptr, 0, pts), -1);
  }
}

TEST_F(Catalog, TheWalksToTheCellEnumeratorStopAtNullAndBuildTheGraphOnlyFromAMapInfo) {
  VxRegisterRouterGraphs();
  ASSERT_EQ(Add(kWestOakland), 0);
  jRouMapCatalogAL routes(&catalog);
  EXPECT_EQ(GetCellContentEnumByRouChart(nullptr), nullptr);
  EXPECT_EQ(GetCellContentEnumByRouterGraph(nullptr), nullptr);
  EXPECT_EQ(GetCellContentEnumByRouMapInfo(nullptr, 0), nullptr);
  jRouMapInfo* info = routes.GetMapInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->RouterGraph(0, 0), nullptr) << "nothing cached yet";
  VxEnumDataCell* cell = GetCellContentEnumByRouMapInfo(info, 0);
  ASSERT_NE(cell, nullptr);
  jRouterGraph* graph = info->RouterGraph(0, 0);
  ASSERT_NE(graph, nullptr) << "the walk built it into the cache";
  EXPECT_EQ(GetCellContentEnumByRouterGraph(graph), cell);
  EXPECT_EQ(GetCellContentEnumByRouChart(graph->GetRouterChart()), cell);
  EXPECT_GT(cell->GetEdgesNumber(), 1u);
  // Any level but 0 is the yard graph, which West Oakland has.
  EXPECT_NE(info->RouterGraph(7, 1), nullptr);
  EXPECT_EQ(info->RouterGraph(7, 0), info->RouterGraph(1, 0));
  EXPECT_NE(info->RouterGraph(1, 0), graph);
}

}  // namespace
