// The route index cache built from a map's chart against the cache our
// writer stored for the same map: after PrepareNasty every field the builder
// fills (way bits and speeds, object, markers 1-6) is the writer's, the way
// type is 0 and there is no extra data; roads closed both ways stay closed,
// the ways cars do not use (a speed of 0) among them.
#include <gtest/gtest.h>

#include <memory>

#include "mapdata/enumerators/cell_enumerators.h"
#include "mapdata/road_graph/road_graph_cache.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/index/ndx_cache.h"
#include "routing/index/ndx_cache_maker_chart.h"
#include "routing/road_map_listing.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::RoadMap;

class ChartBuiltCache : public ::testing::TestWithParam<RoadMap> {};

std::unique_ptr<jRgNdxCache> Build(jCtxChartBase& chart) {
  jRgNdxCacheMakerRouChart maker(chart);
  if (!maker.initialize()) return nullptr;
  jRgNdxCacheExtraMakerNoExtra noExtra;
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::CreateNdxCache(maker, noExtra));
}

// The road's direction attribute (its override when not 0) names a way.
bool DrivenByAttributes(const vxtest::RoadListing& listing, unsigned road) {
  const int kind = vxtest::RoadKind(listing, road);
  return kind >= 1 && kind <= 3;
}

TEST_P(ChartBuiltCache, EqualsTheWritersCacheInEveryFieldItFills) {
  vxtest::RoadMapCatalog maps(GetParam());
  ASSERT_GE(maps.map, 0);
  const vxtest::RoadListing listing = vxtest::ReadRoadListing(vxtest::RoadMapBase(GetParam()) + "/roads.txt");
  std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
  ASSERT_NE(chart, nullptr);
  std::unique_ptr<jRgNdxCache> cache = Build(*chart);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->getAmEdge(), listing.n);
  EXPECT_EQ(cache->getTurnLength(), RgNdxTurnlengthFromChart(*chart));
  EXPECT_EQ(cache->getBigCount(), 0u);
  EXPECT_EQ(cache->getBlobSize(), 0u);
  // As built, a direction that may not be driven keeps its speed: nasty.
  size_t nasty = 0, closed = 0;
  for (const auto& e : listing.edges) {
    for (int signed_edge : {int(e.number), -int(e.number)}) {
      const bool writerClosed = (signed_edge > 0 ? e.forward : e.backward) == 0;
      const bool writerRoadClosed = e.forward == 0 && e.backward == 0;
      if (writerClosed && !writerRoadClosed) {
        EXPECT_TRUE(cache->isNastyEdge(signed_edge)) << signed_edge;
        ++nasty;
      }
    }
  }
  cache->PrepareNasty();
  for (const auto& e : listing.edges) {
    const jRgNdxCacheEdgeCalc calc = cache->EdgeCalc(e.number);
    EXPECT_EQ(calc.forward, e.forward) << "edge " << e.number;
    EXPECT_EQ(calc.backward, e.backward) << "edge " << e.number;
    closed += calc.forward == 0 && calc.backward == 0;
    const jRgNdxCacheEdgeExtra* x = cache->getExtra(e.number);
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->IsBig());
    // A road driven neither way contributes nothing to its edges (closed
    // ways whose direction allows driving, such as footways with a speed of
    // 0, still name their object).
    const bool skipped = !DrivenByAttributes(listing, e.road);
    EXPECT_EQ(x->Fe(), skipped ? 0u : e.road) << "edge " << e.number;
    const unsigned marker = skipped ? 0 : (e.own >> 19) & 31;
    EXPECT_EQ(x->Marker(), marker >= 1 && marker <= 6 ? marker : 0u) << "edge " << e.number;
    EXPECT_EQ(x->WayType(), 0u) << "edge " << e.number;
  }
  if (std::string(GetParam().name) == "closed_roads") {
    EXPECT_EQ(closed, 2u) << "direction 0, once with an override of 0";
  } else {
    EXPECT_GT(nasty, 0u) << "one-way streets";
  }
}

INSTANTIATE_TEST_SUITE_P(Writer, ChartBuiltCache,
                         ::testing::Values(RoadMap{"west_oakland", 121}, RoadMap{"monaco", 122},
                                           RoadMap{"closed_roads", 124}),
                         vxtest::RoadMapName);

// A chart without a cell, or whose cell has no edges, builds nothing.
TEST(ChartBuiltCacheRefused, WithoutEdgesOrCell) {
  vxtest::RoadMapCatalog maps(RoadMap{"west_oakland", 121});
  ASSERT_GE(maps.map, 0);
  std::unique_ptr<jCtxChartBase> notACell(
      jCtxChartUsingAL::Create(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 46));
  ASSERT_NE(notACell, nullptr);
  jRgNdxCacheMakerRouChart maker(*notACell);
  EXPECT_FALSE(maker.initialize());
  EXPECT_EQ(maker.EdgeCount(), 0u);
  jRgNdxCacheExtraMakerNoExtra noExtra;
  EXPECT_EQ(jRgNdxCache::CreateNdxCache(maker, noExtra), nullptr);
  const jRgNdxCacheEdgeCalc beyond = maker.EdgeCalc(5);
  EXPECT_EQ(beyond.forward | beyond.backward | beyond.flags, 0);
}

}  // namespace

// Each allocation of making the chart, loading its cell and building the
// cache failed in turn: no cache or a whole one, never a throw, and the
// memory account back where it was.
TEST(ChartBuiltCacheRefused, EveryAllocationFailure) {
  vxtest::RoadMapCatalog maps(RoadMap{"west_oakland", 121});
  ASSERT_GE(maps.map, 0);
  VxRoadGraphCache& graphs = *maps.catalog.GetRoadGraphCache();
  const uint32_t before = graphs.GetMemoryUsed();
  uint32_t edges = 0;
  {
    std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingAL::Create(graphs, uint32_t(maps.map), 42));
    ASSERT_NE(chart, nullptr);
    edges = chart->getEdgeNum();
  }
  std::unique_ptr<jRgNdxCache> built;
  const vxtest::SweepResult r = vxtest::AllocSweep(
      [&] { built.reset(); },
      [&] {
        std::unique_ptr<jCtxChartBase> chart(jCtxChartUsingAL::Create(graphs, uint32_t(maps.map), 42));
        if (chart) built = Build(*chart);
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (built) {
          EXPECT_EQ(built->getAmEdge(), edges) << run.n;
        }
        EXPECT_FALSE(!run.injected && !built) << "a clean run builds";
        EXPECT_EQ(graphs.GetMemoryUsed(), before) << run.n;
      });
  EXPECT_GT(r.failing_runs, 2u);
}
