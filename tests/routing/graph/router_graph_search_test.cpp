// The route graph's searches on the writers' street grid: a street closed
// by a live refresh or bypassed is routed round; the nasty directions next
// to the ends are drivable for that search alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "route_params/route_params.h"
#include "routing/graph/graph_routes.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/router_graph_kinds.h"
#include "routing/road_map_listing.h"
#include "support/test_clocks.h"

namespace {

const vxtest::RoadMap kGrid{"grid", 123};

using vxtest::Passes;
using vxtest::Route;
using vxtest::Search;

class GridSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterRouterGraphs();
    g.reset(jRouterGraph::CreateRouterGraph(*maps.catalog.GetRoadGraphCache(), uint32_t(maps.map), 0, &params));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->RgNdx(), nullptr);
    xi = g->GetRgNdxXi();
  }
  // A free street's edge in the middle of the route, neither end.
  int Middle(const Route& r) {
    for (size_t i = r.edges.size() / 2; i + 1 < r.edges.size(); ++i)
      if (!g->NdxCache()->isPaidEdge(unsigned(std::abs(r.edges[i])))) return r.edges[i];
    return 0;
  }

  vxtest::RoadMapCatalog maps{kGrid};
  vxtest::FixedClocks clocks{1000000, 1798340400};
  jRouteParamUser params;
  std::unique_ptr<jRouterGraph> g;
  jRgNdxXi* xi = nullptr;
};

TEST_F(GridSearch, AStreetClosedByALaneByteRefreshIsRoutedRound) {
  const Route before = Search(*g, 100, 2000);
  ASSERT_TRUE(before.ok);
  ASSERT_GT(before.edges.size(), 4u);
  EXPECT_EQ(before.edges.front(), 100 * (before.edges.front() > 0 ? 1 : -1));
  const int closed = Middle(before);
  ASSERT_NE(closed, 0);
  std::vector<uint8_t> bytes(2 * xi->getAmEdge() + xi->getLnkTot(), 127);
  bytes[xi->edge2lane(closed)] = 0;
  ASSERT_TRUE(g->SetAliveJams(unsigned(bytes.size()), bytes.data(), 0, 46000.5, 46000.5, false));
  const Route after = Search(*g, 100, 2000);
  ASSERT_TRUE(after.ok);
  ASSERT_FALSE(after.edges.empty());
  EXPECT_FALSE(Passes(after, closed));
}

TEST_F(GridSearch, ABypassWithNoLiveJamsIsRoutedRound) {
  const Route before = Search(*g, 100, 2000);
  ASSERT_TRUE(before.ok);
  const int bypassed = Middle(before);
  ASSERT_NE(bypassed, 0);
  g->Bypass(&bypassed, 1);
  ASSERT_TRUE(g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, 46000.5, 46000.5, false));
  ASSERT_NE(g->AliveJamsCompact(), nullptr);
  const Route after = Search(*g, 100, 2000);
  ASSERT_FALSE(after.edges.empty());
  EXPECT_FALSE(Passes(after, bypassed));
  // Twenty minutes on it ages out.
  vxtest::TestTick() += jRouterGraph::kBypassAgeMs;
  ASSERT_TRUE(g->SetAliveJams(0, nullptr, 0xFFFFFFFFu, 46000.5, 46000.5, false));
  EXPECT_EQ(Search(*g, 100, 2000).edges, before.edges);
}

// Toll roads are nasty when the user takes no paid roads: a route may
// start on one at its normal speed, the directions opened for the search
// close again, and between free streets it drives none.
TEST_F(GridSearch, ARouteStartsOnATollRoadButShunsThemBetweenFreeStreets) {
  static_cast<t_cfg_param<c_rpar_use_paid_roads>&>(params).m_value = false;
  ASSERT_TRUE(g->LoadUpdates(nullptr));
  jRgNdxCache& cache = *g->NdxCache();
  std::vector<int> paid, free;
  for (unsigned e = 1; e < cache.getAmEdge(); ++e) (cache.isPaidEdge(e) ? paid : free).push_back(int(e));
  ASSERT_GT(paid.size(), 10u);
  const int toll = paid[paid.size() / 2];
  ASSERT_TRUE(cache.isNastyEdge(toll) && cache.isNastyEdge(-toll));
  const Route r = Search(*g, toll, free.back());
  ASSERT_FALSE(r.edges.empty());
  EXPECT_EQ(std::abs(r.edges.front()), toll);
  // Seconds are length / speed on the writer's unit (1/3.6 m); at the
  // nasty 2 km/h the edge would take length / 2.
  const double length = xi->getEdgeLength(unsigned(toll));
  EXPECT_LT(r.times.front(), length / 8) << "the start's edge timed at its own speed " << cache.getEdgeSpeed(toll);
  for (int e : paid) EXPECT_TRUE(cache.getEdgeNoWay(e) && cache.getEdgeNoWay(-e)) << "no-way again: " << e;

  // Ends whose junctions meet no toll road: their floods open nothing.
  std::vector<int> away;
  for (int e : free) {
    bool touches = false;
    for (int d : {e, -e})
      for (bool on = xi->data().turnloop_start(xi->edge2lane(d), false); on; on = xi->data().turnloop_next())
        touches = touches || cache.isPaidEdge(xi->lane2absedge(xi->data().turnloop_cur_lane()));
    if (!touches) away.push_back(e);
  }
  ASSERT_GT(away.size(), 100u);
  for (size_t k = 0; k < 20; ++k) {
    const int from = away[k * 97 % away.size()], to = away[(k * 389 + 50) % away.size()];
    const Route between = Search(*g, from, to);
    for (int e : between.edges)
      EXPECT_FALSE(cache.isPaidEdge(unsigned(std::abs(e)))) << from << " to " << to << " drives toll edge " << e;
  }
}

}  // namespace
