// The route manager on the writer's Monaco road-graph map: the route's
// points in driving order (and from the finish back for the view's route
// simulator), no current edge without an analysis, and a catalog change
// (a second map added) that keeps the route points and makes the route
// again for the new catalog.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include "guidance/accessors/legend_access.h"
#include "guidance/route_manager/manager_fixture.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/route_links/route_geometry.h"
#include "routing/route/route_map_catalog.h"

namespace {

const cGeoPoint kStart{43.7308, 7.4197}, kFinish{43.7420, 7.4270};

class MonacoManager : public ::testing::Test {
 protected:
  void SetUp() override {
    const jFL s{kStart.lat * vxtest::kRad, kStart.lon * vxtest::kRad},
        f{kFinish.lat * vxtest::kRad, kFinish.lon * vxtest::kRad};
    set.SetStart(&s);
    set.SetFinish(&f);
  }
  void MakeRoute() {
    manager.SetRouteSet(&set);
    ASSERT_EQ(manager.MakeRoute(), 1);
    ASSERT_EQ(manager.IsRoute(), 1);
  }

  vxtest::ManagerFolder folder;
  vxtest::MonacoCatalog catalog;
  jRouteSet set{nullptr, u""};
  CRouteManagerFacade manager{catalog.maps, nullptr, false};
};

TEST_F(MonacoManager, WithoutARouteThereAreNoPoints) {
  unsigned count = 7;
  CRouteInfos* infos = manager.GetRouteInfos();
  ASSERT_NE(infos, nullptr);
  EXPECT_EQ(GetRouteGeoPoints(*infos, count), nullptr);
  EXPECT_EQ(count, 0u);
  ReleaseRouteGeoPoints(*infos, nullptr);
  const GEO_POINT* points = nullptr;
  EXPECT_EQ(manager.GetRouteInfos(&count, &points), 0);
  EXPECT_EQ(points, nullptr);
}

TEST_F(MonacoManager, TheRoutesPointsRunFromTheStartToTheFinish) {
  ASSERT_NO_FATAL_FAILURE(MakeRoute());
  CRouteInfos& infos = *manager.GetRouteInfos();
  unsigned count = 0;
  cGeoPoint* points = GetRouteGeoPoints(infos, count);
  ASSERT_NE(points, nullptr);
  ASSERT_GT(count, 10u);
  EXPECT_EQ(infos.GetGeoPoints(0, nullptr), count);
  EXPECT_LT(kStart.GetDist(&points[0]), 100);
  EXPECT_LT(kFinish.GetDist(&points[count - 1]), 100);
  double along = 0;
  for (unsigned i = 1; i < count; ++i) along += points[i - 1].GetDist(&points[i]);
  EXPECT_GT(along, kStart.GetDist(&kFinish)) << "a road route is no shorter than the straight line";
  // A short array takes the first points and still learns the whole count.
  cGeoPoint three[3];
  EXPECT_EQ(infos.GetGeoPoints(3, three), count);
  EXPECT_EQ(three[2].lat, points[2].lat);
  // The view's simulator gets them from the finish back.
  unsigned n = 0;
  const GEO_POINT* back = nullptr;
  ASSERT_EQ(manager.GetRouteInfos(&n, &back), 1);
  ASSERT_EQ(n, count);
  EXPECT_EQ(back[0].lat, points[count - 1].lat);
  EXPECT_EQ(back[count - 1].lon, points[0].lon);
  ReleaseRouteGeoPoints(infos, points);
}

TEST_F(MonacoManager, NoCurrentEdgeWithoutAnAnalysisOrBeforeAPosition) {
  CRouEdgeInfo info;
  ASSERT_EQ(manager.Impl().Analysis(), nullptr);
  EXPECT_EQ(manager.GetCurEdgeInfo(info), 0);
  ASSERT_NO_FATAL_FAILURE(MakeRoute());
  ASSERT_NE(manager.Impl().Analysis(), nullptr) << "made for the route's first piece";
  EXPECT_EQ(manager.GetCurEdgeInfo(info), 0);
}

TEST_F(MonacoManager, ACatalogChangeKeepsTheRoutePointsAndMakesTheRouteAgain) {
  ASSERT_NO_FATAL_FAILURE(MakeRoute());
  IRouteLegend* legend = manager.RouteLegend();
  ASSERT_NE(legend, nullptr);
  EXPECT_GT(legend->GetPartsCount(), 0u);
  VxRouteGeometry* geometry = manager.RouteGeometry();
  ASSERT_NE(geometry, nullptr);
  ASSERT_NE(manager.Impl().Analysis(), nullptr);

  ASSERT_EQ(catalog.Add("west"), 1);
  catalog.maps.CatalogChanged();

  EXPECT_EQ(manager.Impl().Maker().LastMakeRouteReason(), uint32_t(jRouMaker::kMapCatalogChanged));
  EXPECT_EQ(manager.Impl().GetRouteSet(), &set);
  EXPECT_EQ(manager.IsRoute(), 1);
  const jRcOnMap* first = manager.Impl().Maker().RouSegContCalc()->GetFirstSegment();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.Impl().ChartInfo().MapIndex(), first->mapIndex) << "the analysis made again for the new route";
  EXPECT_EQ(manager.Impl().RouteMapCatalog().GetMapsNumber(), 2);
  // The legend and geometry read the new route maker.
  IRouteLegend* again = manager.RouteLegend();
  ASSERT_NE(again, nullptr);
  EXPECT_GT(again->GetPartsCount(), 0u);
  ASSERT_NE(manager.RouteGeometry(), nullptr);
  EXPECT_GT(manager.RouteGeometry()->GetPartsCount(), 0u);
  unsigned count = 0;
  cGeoPoint* points = GetRouteGeoPoints(*manager.GetRouteInfos(), count);
  ASSERT_NE(points, nullptr);
  EXPECT_LT(kFinish.GetDist(&points[count - 1]), 100);
  ReleaseRouteGeoPoints(*manager.GetRouteInfos(), points);
}

TEST_F(MonacoManager, ACatalogChangeBeforeMakingIsAllowedOnlyRedraws) {
  manager.SetRouteSet(&set);
  catalog.maps.CatalogChanged();
  EXPECT_EQ(manager.IsRoute(), 0);
  EXPECT_EQ(manager.Impl().GetRouteSet(), &set);
  EXPECT_EQ(manager.Impl().Maker().LastMakeRouteReason(), 0xFFFFFFFFu) << "nothing was calculated";
}

}  // namespace
