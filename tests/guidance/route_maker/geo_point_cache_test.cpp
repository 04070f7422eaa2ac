// The route maker's geo-point cache: one entry per point, map and level,
// the used flags and the two erasures, and the edge cache of an entry
// reaching the route graph of its map and level through the catalog (the
// routing tests' four-street map).
#include <gtest/gtest.h>

#include <string>

#include "guidance/route_maker/geo_point_cache.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "support/trace_log.h"

namespace {

// The routing catalog is built from the address of the map catalog, so the latter is declared
// first. Both start without maps; in the tests that add none, map index and level are merely parts
// of the key.
class GpntCache : public ::testing::Test {
 protected:
  VxMapCatalog maps{nullptr};
  jRouMapCatalogAL catalog{&maps};
  jRouMakerGpntCache cache;
};

TEST_F(GpntCache, OneEntryPerPointMapAndLevel) {
  const cGeoPoint p(43.73, 7.42);
  // This reference is read again after four more entries have been added, so the test also relies
  // on insertion leaving existing entries where they are.
  jRouMakerGpntCache::c_info& first = cache.at(p, 2, 0, catalog);
  EXPECT_FALSE(first.used);
  ASSERT_NE(first.cache.GetRef(), nullptr);
  first.used = true;
  jRouMakerGpntCache::c_info& again = cache.at(cGeoPoint(43.73, 7.42), 2, 0, catalog);
  EXPECT_EQ(&again, &first);
  EXPECT_TRUE(again.used) << "found, not made again";
  EXPECT_EQ(again.cache.GetRef(), first.cache.GetRef());
  // Each differs from the first in one part of the key.
  cache.at(p, 3, 0, catalog);
  cache.at(p, 2, 1, catalog);
  // A shift of 1e-12 degrees is tiny but still changes a double of this size, so coordinates have
  // to match exactly, with no tolerance.
  cache.at(cGeoPoint(43.73 + 1e-12, 7.42), 2, 0, catalog);
  cache.at(cGeoPoint(43.73, 7.42 - 1e-12), 2, 0, catalog);
  EXPECT_EQ(cache.size(), 5u);
  EXPECT_NE(cache.at(p, 2, 1, catalog).cache.GetRef(), first.cache.GetRef());
}

TEST_F(GpntCache, OnlyUsedEntriesSurviveAndAMapCanBeDropped) {
  const cGeoPoint a(1, 1), b(2, 2), c(3, 3);
  cache.at(a, 0, 0, catalog).used = true;
  cache.at(b, 0, 0, catalog);
  cache.at(c, 1, 0, catalog).used = true;
  cache.at(c, 1, 1, catalog);
  // Of four entries, a and the level 0 entry of c are flagged and stay; b and the level 1 entry of
  // c go.
  cache.erase_not_used();
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_TRUE(cache.at(a, 0, 0, catalog).used) << "kept";
  // This lookup puts b back, unflagged, so the cache holds three entries from here on.
  EXPECT_FALSE(cache.at(b, 0, 0, catalog).used) << "made anew";
  cache.clear_used_flags();
  EXPECT_FALSE(cache.at(a, 0, 0, catalog).used);
  EXPECT_FALSE(cache.at(c, 1, 0, catalog).used);
  // With this one there are four entries again, two of them on map 1 at different levels; dropping
  // the map must take both.
  cache.at(c, 1, 1, catalog);
  cache.erase_for_map_index(1);
  EXPECT_EQ(cache.size(), 2u) << "a and b on map 0";
  // The flags were cleared and a lookup doesn't set them, so nothing is left to keep.
  cache.erase_not_used();
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(GpntCache, AnEntrySearchesItsMapsRouteGraph) {
  const std::string path = vxtest::RoadMapBase({"nearest_edges", 133}) + ".vxmap";
  ASSERT_EQ(maps.AddMap(std::u16string(path.begin(), path.end()).c_str()), 0);
  VxRegisterRouterGraphs();
  // The fixture's own catalog was built while there were no maps, hence a second one here.
  jRouMapCatalogAL routes(&maps);  // after the map came in
  jRouChartEdgeCacheRouGraph* onMap = cache.at(cGeoPoint(0, 0), 0, 0, routes).cache.GetRef();
  EXPECT_EQ(onMap->get_ctx_chart(), nullptr) << "the graph is only taken from the cache";
  ASSERT_NE(routes.GetMapInfo(0), nullptr);
  jRouterGraph* graph = routes.GetMapInfo(0)->RouterGraph(0, 1);
  ASSERT_NE(graph, nullptr);
  // The same entry that gave null above now finds the chart: it is looked up at each call, not
  // fixed when the entry is made.
  jCtxChartBase* chart = onMap->get_ctx_chart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart, graph->GetRouterChart());
  jCcPnts pts(*chart, 1);
  ASSERT_GT(pts.count(), 0u);
  EXPECT_TRUE(onMap->find_edges(pts[0].x, pts[0].y, 50, false));
  EXPECT_GT(onMap->count(), 0u);
  bool found = false;
  // Other edges may lie within the radius too, so edge 1 is looked for at any position.
  for (unsigned i = 0; i < onMap->count(); ++i) found = found || onMap->edges()[i] == 1;
  EXPECT_TRUE(found) << "edge 1 is beside its own first point";

  const std::string log = vxtest::TraceOf([&] {
    EXPECT_EQ(cache.at(cGeoPoint(0, 0), 0xFFFFFFFF, 0, routes).cache.GetRef()->get_ctx_chart(), nullptr);
  });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 0u) << "no map asked for";
  EXPECT_EQ(cache.at(cGeoPoint(0, 0), 1, 0, routes).cache.GetRef()->get_ctx_chart(), nullptr) << "no such map";
}

}  // namespace
